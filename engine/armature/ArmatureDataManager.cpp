/*
 * Keeps two maps in step: file path to the sheets and armature names it brought, and armature name
 * to shared data plus the path that registered it. Adding by path reads the text and hands it to
 * the in-memory variant, which parses it and fills both maps. Removal walks the file's names and
 * uses the stored path to tell which entries are still its own.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/armature/ArmatureFileParser.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return &instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    if (hasArmatureFile(path)) return true;
    auto* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        logWarning("armature file '%s' not found", path.c_str());
        return false;
    }
    return addArmatureFileInfoFromText(files->getStringFromFile(path), path);
}

bool ArmatureDataManager::addArmatureFileInfoFromText(const std::string& text, const std::string& path) {
    if (hasArmatureFile(path)) return true;
    auto parsed = parseArmatureFile(text, path);
    // Nothing is recorded on failure, so the same path can be tried again.
    if (!parsed) return false;
    FileEntry entry;
    entry.sheets = std::move(parsed->sheets);
    for (auto& armature : parsed->armatures) {
        entry.armatureNames.push_back(armature.name);
        // Copied first, because the move below may empty armature.name before the map key is
        // evaluated.
        auto name = armature.name;
        // Replaces an entry that has the same name. The older file still lists that name, but
        // removing the newer file does not bring the older entry back.
        _armatures[name] = {std::make_shared<const ArmatureData>(std::move(armature)), path};
    }
    _files[path] = std::move(entry);
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    const auto file = _files.find(path);
    if (file == _files.end()) return;
    for (const auto& name : file->second.armatureNames) {
        const auto it = _armatures.find(name);
        // A later file may have taken the name over; that one stays.
        if (it != _armatures.end() && it->second.second == path) _armatures.erase(it);
    }
    _files.erase(file);
}

bool ArmatureDataManager::hasArmatureFile(const std::string& path) const { return _files.contains(path); }

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    const auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second.first;
}

std::vector<std::string> ArmatureDataManager::getSheets(const std::string& path) const {
    const auto it = _files.find(path);
    return it == _files.end() ? std::vector<std::string>{} : it->second.sheets;
}

void ArmatureDataManager::clear() {
    _files.clear();
    _armatures.clear();
}

}  // namespace engine

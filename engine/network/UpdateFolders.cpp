/*
 * Moves whole sets of resources between sibling folders so that an update takes effect completely
 * or not at all. switchIn parks the live set as the previous one and renames the staged set into
 * its place; recover reads from the folders that exist how far an interrupted switch got. The
 * folders on disk are the only record of that progress, so the order of the moves matters.
 */
#include "engine/network/UpdateFolders.h"

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A lone "/" is kept, as removing it would leave an empty path.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Folders move as themselves, not as "name/".
bool moveFolder(const std::string& from, const std::string& to) {
    return FileUtils::getInstance()->renameFile(withoutTrailingSlashes(from), withoutTrailingSlashes(to));
}

}  // namespace

std::optional<Manifest> readManifestFile(const std::string& path, const char* what) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) return std::nullopt;
    const std::string text = files->getStringFromFile(path);
    // Stands as the reason when the text is empty and parse is not called; otherwise parse reports
    // its own.
    std::string error = "the file is empty or cannot be read";
    std::optional<Manifest> manifest = text.empty() ? std::nullopt : Manifest::parse(text, error);
    if (!manifest) logWarning("AssetsManager: %s '%s' is unusable: %s", what, path.c_str(), error.c_str());
    return manifest;
}

UpdateFolders::UpdateFolders(const std::string& storagePath) {
    const std::string base = withoutTrailingSlashes(storagePath);
    _live = base + "/";
    _staging = base + ".staging/";
    _previous = base + ".previous/";
    _setAside = base + ".set-aside/";
}

// An empty or missing manifest counts as unreadable, which lets recover tell a finished staged set
// from one still being assembled.
bool UpdateFolders::holdsReadableManifest(const std::string& folder) {
    std::string error;
    const std::string text = FileUtils::getInstance()->getStringFromFile(folder + kManifestName);
    return !text.empty() && Manifest::parse(text, error).has_value();
}

// A missing live folder is the sign of a switch cut short. While one exists, the staged set is
// left alone and only a leftover previous set goes.
void UpdateFolders::recover() const {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isDirectoryExist(_live)) {
        // Between the two renames of a switch: the staged set is complete once its manifest is
        // there (it is written last), so it goes in; if it is not, the old set comes back.
        if (files->isDirectoryExist(_staging) && holdsReadableManifest(_staging)) {
            logInfo("AssetsManager: completing the switch to the update staged in '%s'", _staging.c_str());
            moveFolder(_staging, _live);
        } else if (files->isDirectoryExist(_previous)) {
            logInfo("AssetsManager: bringing back the resources of '%s'", _previous.c_str());
            moveFolder(_previous, _live);
        }
    }
    if (files->isDirectoryExist(_previous) && files->isDirectoryExist(_live))
        files->removeDirectory(_previous);
}

std::optional<Manifest> UpdateFolders::readLiveManifest() const {
    const std::string path = _live + kManifestName;
    // No manifest is the normal state before a first update, so the folder is not set aside for
    // it.
    if (!FileUtils::getInstance()->isFileExist(path)) return std::nullopt;
    std::optional<Manifest> manifest = readManifestFile(path, "stored manifest");
    if (!manifest) setLiveAside("its manifest cannot be read");
    return manifest;
}

void UpdateFolders::setLiveAside(const std::string& why) const {
    FileUtils* files = FileUtils::getInstance();
    logWarning("AssetsManager: setting the resources of '%s' aside in '%s' (%s); updates start afresh",
               _live.c_str(), _setAside.c_str(), why.c_str());
    files->removeDirectory(_setAside);
    // If the set cannot be moved it is deleted, so that its bad manifest is not met again.
    if (!moveFolder(_live, _setAside)) files->removeDirectory(_live);
    // Without this folder recover would take the state for an interrupted switch.
    files->createDirectory(_live);
}

bool UpdateFolders::switchIn() const {
    FileUtils* files = FileUtils::getInstance();
    // Clears the place the live set is about to move to.
    files->removeDirectory(_previous);
    const bool hadLive = files->isDirectoryExist(_live);
    if (hadLive && !moveFolder(_live, _previous)) {
        logWarning("AssetsManager: cannot move '%s' out of the way; the update is not switched in",
                   _live.c_str());
        return false;
    }
    if (!moveFolder(_staging, _live)) {
        logWarning("AssetsManager: cannot move '%s' into place; the resources in use stay", _staging.c_str());
        // Undoes the first rename, so a failed switch leaves the old set in use.
        if (hadLive) moveFolder(_previous, _live);
        return false;
    }
    // Only now is the old set dispensable; until the second rename succeeded it was the way back.
    files->removeDirectory(_previous);
    return true;
}

}  // namespace engine

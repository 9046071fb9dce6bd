// The registry of armature descriptions: files are parsed once when added, their armatures are
// found by name, and removing a file forgets them. Nodes made earlier keep their data alive.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();

    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    // Reads the file through FileUtils and registers its armatures; a file added before is not
    // read again. False (logged) when the file is missing or unreadable. An armature name that
    // another file registered already is taken over by the newer file.
    bool addArmatureFileInfo(const std::string& path);
    // Registers armatures from text already in memory under the given file name.
    bool addArmatureFileInfoFromText(const std::string& text, const std::string& path);
    // Forgets the file's armatures (unknown files are ignored).
    void removeArmatureFileInfo(const std::string& path);
    bool hasArmatureFile(const std::string& path) const;

    // Null when no added file describes the armature.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    // The sheets the file lists, empty for unknown files.
    std::vector<std::string> getSheets(const std::string& path) const;

    // Forgets everything (tests).
    void clear();

private:
    ArmatureDataManager() = default;

    struct FileEntry {
        std::vector<std::string> sheets;
        std::vector<std::string> armatureNames;
    };

    std::map<std::string, FileEntry> _files;
    // name -> (data, file that registered it)
    std::map<std::string, std::pair<std::shared_ptr<const ArmatureData>, std::string>> _armatures;
};

}  // namespace engine

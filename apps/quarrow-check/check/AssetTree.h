// The app's resources as the game finds them: files through the search paths, the frames of
// the sprite sheets, the armatures of the skeletal-animation files and the nodes of layouts.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "check/Report.h"

namespace quarrow_check {

struct ArmatureInfo {
    std::string file;  // the .ExportJson it comes from, relative to the resource root
    std::set<std::string> bones;
    std::vector<std::string> movements;  // in file order: the game plays some by index
    std::set<std::string> events;        // frame-event names of all movements
    std::vector<std::string> displayFrames;
};

class AssetTree {
public:
    // The search folders the game sets at launch, in its order; the root itself comes last.
    static const std::vector<std::string>& searchFolders();

    // Indexes everything below root. Unreadable sheets and animation files are reported.
    AssetTree(std::filesystem::path root, Report& report);

    const std::filesystem::path& root() const { return _root; }
    // The file as the game's search paths resolve it, relative to the root; none when missing.
    std::optional<std::string> resolve(const std::string& name) const;
    bool hasFile(const std::string& name) const { return resolve(name).has_value(); }
    bool hasFrame(const std::string& name) const { return _frames.count(name) > 0; }
    // The sheet (relative path) that holds a frame; "" when no sheet does.
    std::string sheetOfFrame(const std::string& name) const;
    // A sprite made from a name finds a loaded frame or a picture file.
    bool hasPicture(const std::string& name) const { return hasFrame(name) || hasFile(name); }
    const ArmatureInfo* armature(const std::string& name) const;
    // Node names anywhere in a layout's tree; none when the layout is missing or unreadable.
    std::optional<std::set<std::string>> layoutNodes(const std::string& name) const;
    // Frames a sheet file lists (by the name the game loads it with).
    std::set<std::string> framesOfSheet(const std::string& name) const;

private:
    void indexSheet(const std::string& relative, Report& report);
    void indexArmatures(const std::string& relative, Report& report);

    std::filesystem::path _root;
    std::map<std::string, std::string> _frames;  // frame name -> sheet
    std::map<std::string, ArmatureInfo> _armatures;
};

}  // namespace quarrow_check

/*
 * Indexes a resource folder once and then answers questions about the names in it. The constructor
 * walks the tree and passes each sheet and armature file to its index method, which fills _frames
 * or _armatures and sends problems to the report. Frame and armature lookups read only those maps,
 * whereas resolve and layoutNodes go back to the disk on each call. Paths are kept relative to the
 * root with forward slashes, so a resolved name can be compared directly with an indexed one.
 */
#include "check/AssetTree.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/core/PropertyList.h"

namespace quarrow_check {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes unchanged on every platform. An empty file gives an empty string;
// only a file that cannot be opened gives nullopt.
std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The size check comes first because the subtraction would wrap around for a text shorter than the
// tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Goes down through children even when a node has no name of its own. Names used twice merge in
// the set.
void collectNodeNames(const rapidjson::Value& node, std::set<std::string>& names) {
    if (!node.IsObject()) return;
    if (node.HasMember("name") && node["name"].IsString()) names.insert(node["name"].GetString());
    if (node.HasMember("children") && node["children"].IsArray()) {
        for (const auto& child : node["children"].GetArray()) collectNodeNames(child, names);
    }
}

}  // namespace

// The order is a priority, as resolve returns the first folder that has the file.
const std::vector<std::string>& AssetTree::searchFolders() {
    static const std::vector<std::string> folders{"dm",        "ui",      "fonts",      "images",
                                                  "animation", "configs", "sounds/mp3", "sounds/ogg"};
    return folders;
}

AssetTree::AssetTree(fs::path root, Report& report) : _root(std::move(root)) {
    // With an error code the file system calls used here report trouble through it instead of
    // throwing.
    std::error_code error;
    if (!fs::is_directory(_root, error)) {
        report.error(_root.string(), "", "the resource folder does not exist");
        return;
    }
    // Paths are gathered first and the files are opened only after the walk is done.
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(_root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), _root).generic_string());
    }
    for (const std::string& relative : files) {
        // The endings are compared with case, so only these exact spellings are indexed.
        if (endsWith(relative, ".plist")) indexSheet(relative, report);
        if (endsWith(relative, ".ExportJson")) indexArmatures(relative, report);
    }
}

// Tries each search folder in order and the root last: a.png present in both ui and images gives
// ui/a.png. The result is relative to the root, not a full path.
std::optional<std::string> AssetTree::resolve(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    std::error_code error;
    for (const std::string& folder : searchFolders()) {
        const fs::path candidate = _root / folder / name;
        if (fs::is_regular_file(candidate, error)) return (fs::path(folder) / name).generic_string();
    }
    if (fs::is_regular_file(_root / name, error)) return name;
    return std::nullopt;
}

// An empty string means that no indexed sheet has the frame.
std::string AssetTree::sheetOfFrame(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? "" : it->second;
}

// The pointer leads into the tree's own map, so it must not outlive the tree.
const ArmatureInfo* AssetTree::armature(const std::string& name) const {
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : &it->second;
}

// Nullopt stands for a file that is missing, unreadable or without a root entry, while an empty
// set is a valid layout with no named nodes.
std::optional<std::set<std::string>> AssetTree::layoutNodes(const std::string& name) const {
    auto resolved = resolve(name);
    if (!resolved) return std::nullopt;
    auto text = readText(_root / *resolved);
    if (!text) return std::nullopt;
    rapidjson::Document document;
    std::string why;
    if (!engine::json::parseText(document, *text, why) || !document.IsObject() || !document.HasMember("root"))
        return std::nullopt;
    std::set<std::string> names;
    collectNodeNames(document["root"], names);
    return names;
}

// Scans all indexed frames for those filed under the resolved path. A frame name that another
// sheet claimed first is not in the result.
std::set<std::string> AssetTree::framesOfSheet(const std::string& name) const {
    std::set<std::string> frames;
    auto resolved = resolve(name);
    if (!resolved) return frames;
    for (const auto& [frame, sheet] : _frames) {
        if (sheet == *resolved) frames.insert(frame);
    }
    return frames;
}

void AssetTree::indexSheet(const std::string& relative, Report& report) {
    auto text = readText(_root / relative);
    if (!text) {
        report.error(relative, "", "cannot be read");
        return;
    }
    std::string parseError;
    auto plist = engine::parsePropertyList(*text, parseError);
    if (!plist) {
        report.error(relative, "", "is not a property list: " + parseError);
        return;
    }
    const engine::PlistValue* frames = plist->find("frames");
    if (!frames || !frames->isDict()) return;  // a particle system
    // emplace leaves an existing entry alone, so a frame name found in two sheets stays with the
    // one indexed first.
    for (const auto& [frame, value] : frames->asDict()) _frames.emplace(frame, relative);
}

void AssetTree::indexArmatures(const std::string& relative, Report& report) {
    auto text = readText(_root / relative);
    if (!text) {
        report.error(relative, "", "cannot be read");
        return;
    }
    rapidjson::Document document;
    std::string why;
    // The checks run from left to right, so a member is looked up only once the document is known
    // to be an object that has it.
    if (!engine::json::parseText(document, *text, why) || !document.IsObject() ||
        !document.HasMember("armatures") || !document["armatures"].IsArray()) {
        report.error(relative, "", "is not a skeletal-animation file (no \"armatures\" array)");
        return;
    }
    for (const auto& armature : document["armatures"].GetArray()) {
        if (!armature.IsObject() || !armature.HasMember("name") || !armature["name"].IsString()) {
            // Only this entry is dropped; the armatures after it are still indexed.
            report.error(relative, "armatures", "an armature without a name");
            continue;
        }
        ArmatureInfo info;
        info.file = relative;
        if (armature.HasMember("bones") && armature["bones"].IsArray()) {
            for (const auto& bone : armature["bones"].GetArray()) {
                if (!bone.IsObject() || !bone.HasMember("name") || !bone["name"].IsString()) continue;
                info.bones.insert(bone["name"].GetString());
                if (!bone.HasMember("displays") || !bone["displays"].IsArray()) continue;
                for (const auto& display : bone["displays"].GetArray()) {
                    if (display.IsObject() && display.HasMember("frame") && display["frame"].IsString()) {
                        // A list, so order and repeats are kept, unlike the sets used for bones
                        // and events.
                        info.displayFrames.push_back(display["frame"].GetString());
                    }
                }
            }
        }
        if (armature.HasMember("movements") && armature["movements"].IsArray()) {
            for (const auto& movement : armature["movements"].GetArray()) {
                if (!movement.IsObject() || !movement.HasMember("name") || !movement["name"].IsString())
                    continue;
                info.movements.push_back(movement["name"].GetString());
                if (!movement.HasMember("events") || !movement["events"].IsArray()) continue;
                for (const auto& event : movement["events"].GetArray()) {
                    if (event.IsObject() && event.HasMember("name") && event["name"].IsString()) {
                        info.events.insert(event["name"].GetString());
                    }
                }
            }
        }
        const std::string name = armature["name"].GetString();
        // The first definition stays and the later one is reported with the file that already
        // holds the name. This also catches two of the same name within one file.
        if (_armatures.count(name)) {
            report.error(relative, name, "armature name is also defined in " + _armatures[name].file);
            continue;
        }
        _armatures.emplace(name, std::move(info));
    }
}

}  // namespace quarrow_check

/*
 * Compares the names that code and configuration ask for with the resources on hand and with the
 * two lists of what the game loads. checkLoadLists works in both directions: what is listed must
 * exist, and what is used must be listed. checkResources looks at existence alone and then inside
 * armatures and layouts for the parts that are used by name. The functions share no state except
 * the report they append to, so each keeps its own sets to avoid repeating a message.
 */
#include <algorithm>
#include <set>

#include "check/Rules.h"

namespace quarrow_check {

namespace {

// Armature files the game adds by path rather than through "armatures.json".
const std::set<std::string>& directArmatureFiles() {
    static const std::set<std::string> files{"ani_logo.ExportJson", "ani_loding.ExportJson",
                                             "ani_ground.ExportJson"};
    return files;
}

// Cuts at the last "/", so "ani/hero.ExportJson" gives "hero.ExportJson"; a path without a slash
// comes back whole.
std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs in two passes: the first checks each listed name and fills the set of listed names, the
// second holds the played effects against that set. The second pass therefore has to come last.
void checkSoundList(const Content& content, const References& references, const AssetTree& assets,
                    Report& report) {
    const rapidjson::Value* root = content.root(kSoundList);
    if (!root) return;
    if (!root->IsArray()) {
        report.error(kSoundList, "", "the root must be an array of sound names");
        return;
    }
    std::set<std::string> listed;
    int index = 0;
    for (const auto& value : root->GetArray()) {
        // The index advances before the type check, so a label such as "#3" is the zero-based
        // place in the array even when earlier entries were rejected.
        const std::string label = "#" + std::to_string(index++);
        if (!value.IsString()) {
            report.error(kSoundList, label, "must be a string");
            continue;
        }
        const std::string name = value.GetString();
        // A name with a dot is reported but still goes through the checks below. "hit.ogg"
        // therefore also draws the message that "hit.ogg.ogg" is not among the resources, unless
        // such a file exists.
        if (name.find('.') != std::string::npos) {
            report.error(kSoundList, label,
                         "\"" + name + "\": names go without extension; the game adds \".ogg\"");
        }
        if (!listed.insert(name).second) report.error(kSoundList, label, "\"" + name + "\" is listed twice");
        if (!assets.hasFile(name + ".ogg"))
            report.error(kSoundList, label, "\"" + name + ".ogg\" is not among the resources");
    }
    std::set<std::string> reported;
    for (const Named& effect : references.effects) {
        // The lookup in the list comes first, so only missing names enter the reported set. An
        // effect played from five places gives one error, which names the first of them.
        if (!listed.count(effect.name) && reported.insert(effect.name).second) {
            report.error(kSoundList, "",
                         "\"" + effect.name + "\" is played by " + effect.by + " but not preloaded");
        }
    }
}

// First gathers the animation files and sheet frames that get loaded, reporting bad entries on the
// way, then checks the armatures in use against both sets. The sets must be complete before the
// second half starts, because an armature may draw on frames from the sheets of another entry.
void checkArmatureList(const Content& content, const References& references, const AssetTree& assets,
                       Report& report) {
    const rapidjson::Value* root = content.root(kArmatureList);
    if (!root) return;
    if (!root->IsObject()) {
        report.error(kArmatureList, "", "the root must be an object: animation file -> sheets");
        return;
    }
    std::set<std::string> loadedFiles(directArmatureFiles());
    std::set<std::string> loadedFrames;
    // The frames of "dm1.plist" to "dm9.plist" count as loaded without being listed, so armatures
    // may use them freely.
    for (int i = 1; i <= 9; ++i) {
        const auto frames = assets.framesOfSheet("dm" + std::to_string(i) + ".plist");
        loadedFrames.insert(frames.begin(), frames.end());
    }
    for (const auto& entry : root->GetObject()) {
        const std::string file = entry.name.GetString();
        const std::string label = "\"" + file + "\"";
        if (!assets.hasFile(file))
            report.error(kArmatureList, label, "the animation file is not among the resources");
        // The file is entered even when it was just found missing, so that the second half does
        // not also call it never loaded.
        loadedFiles.insert(file);
        const rapidjson::Value* sheets = member(entry.value, "plist");
        if (!sheets || !sheets->IsArray() || sheets->Empty()) {
            report.error(kArmatureList, label, "\"plist\" must be a non-empty array of sheets");
        } else {
            for (const auto& sheet : sheets->GetArray()) {
                // The type test stands before GetString, which RapidJSON allows on strings only;
                // the message below repeats the test for the same reason and prints "?" for other
                // types.
                if (!sheet.IsString() || !assets.hasFile(sheet.GetString())) {
                    report.error(kArmatureList, label,
                                 std::string("sheet \"") + (sheet.IsString() ? sheet.GetString() : "?") +
                                     "\" is not among the resources");
                    continue;
                }
                const auto frames = assets.framesOfSheet(sheet.GetString());
                loadedFrames.insert(frames.begin(), frames.end());
            }
        }
        // The flag is required: an absent one is reported just like a number or a string.
        const rapidjson::Value* rgba = member(entry.value, "isRGBA4444");
        if (!rgba || !rgba->IsBool())
            report.error(kArmatureList, label, "\"isRGBA4444\" must be true or false");
    }
    std::set<std::string> done;
    for (const ArmatureNeed& need : references.armatures) {
        const ArmatureInfo* info = assets.armature(need.name);
        // An armature found in no animation file is passed over here, since checkResources reports
        // it. The done set keeps an armature needed in several places from being checked twice.
        if (!info || !done.insert(need.name).second) continue;
        // An entry may name the file with or without its folder, so both the bare name and the
        // full path are tried.
        if (!loadedFiles.count(baseName(info->file)) && !loadedFiles.count(info->file)) {
            report.error(kArmatureList, "",
                         "\"" + baseName(info->file) + "\" (armature \"" + need.name +
                             "\") is never loaded: list it with its sheets");
            // The frames of an animation file that is not loaded are not checked; they would only
            // add messages with the same cause.
            continue;
        }
        for (const std::string& frame : info->displayFrames) {
            if (!loadedFrames.count(frame)) {
                report.error(info->file, need.name,
                             "display frame \"" + frame + "\" is in no sheet that the game loads");
            }
        }
    }
}

}  // namespace

void checkLoadLists(const Content& content, const References& references, const AssetTree& assets,
                    Report& report) {
    checkSoundList(content, references, assets, report);
    checkArmatureList(content, references, assets, report);
}

void checkResources(const References& references, const AssetTree& assets, Report& report) {
    std::set<std::string> reported;
    // Returns true the first time a kind and name are seen together. The kind is part of the key,
    // so a picture and a frame of the same name are each reported. In the four loops that follow,
    // it is asked only after the resource was found missing, so the error names the first place
    // that needs it.
    auto once = [&](const std::string& kind, const std::string& name) {
        return reported.insert(kind + name).second;
    };
    for (const Named& picture : references.pictures) {
        if (!assets.hasPicture(picture.name) && once("picture", picture.name)) {
            report.error(picture.by, "",
                         "picture \"" + picture.name + "\" is neither a sheet frame nor a file");
        }
    }
    for (const Named& frame : references.frames) {
        if (!assets.hasFrame(frame.name) && once("frame", frame.name)) {
            report.error(frame.by, "", "frame \"" + frame.name + "\" is in no sprite sheet");
        }
    }
    for (const Named& file : references.files) {
        if (!assets.hasFile(file.name) && once("file", file.name)) {
            report.error(file.by, "", "file \"" + file.name + "\" is not among the resources");
        }
    }
    for (const Named& sound : references.sounds) {
        if (!assets.hasFile(sound.name + ".ogg") && once("sound", sound.name)) {
            report.error(sound.by, "", "sound \"" + sound.name + ".ogg\" is not among the resources");
        }
    }
    for (const ArmatureNeed& need : references.armatures) {
        if (!once("armature", need.name)) continue;
        const ArmatureInfo* info = assets.armature(need.name);
        if (!info) {
            report.error(need.by, "", "armature \"" + need.name + "\" is in no animation file");
            continue;
        }
        // Problems inside an armature are filed under its animation file, with the user named in
        // the message; an armature that is missing altogether is filed under the place that needs
        // it.
        for (const std::string& movement : need.movements) {
            if (std::find(info->movements.begin(), info->movements.end(), movement) ==
                info->movements.end()) {
                report.error(info->file, need.name,
                             "lacks the movement \"" + movement + "\" that " + need.by + " plays");
            }
        }
        // The count is the highest index plus one. With a count of 3 and an armature of two
        // movements, 2 < 3 holds and the message names index 2. The default count of 0 can not
        // fail, since no size is below it.
        if (static_cast<int>(info->movements.size()) < need.movementCount) {
            report.error(info->file, need.name,
                         "has " + std::to_string(info->movements.size()) + " movements; " + need.by +
                             " plays movement index " + std::to_string(need.movementCount - 1));
        }
        for (const std::string& bone : need.bones) {
            if (!info->bones.count(bone))
                report.error(info->file, need.name,
                             "lacks the bone \"" + bone + "\" that " + need.by + " uses");
        }
        for (const std::string& event : need.events) {
            if (!info->events.count(event)) {
                report.error(info->file, need.name,
                             "lacks the frame event \"" + event + "\" that " + need.by + " listens to");
            }
        }
    }
    for (const LayoutNeed& layout : references.layouts) {
        if (!once("layout", layout.file)) continue;
        auto nodes = assets.layoutNodes(layout.file);
        // An empty result means the layout could not be read, which is different from a layout
        // without nodes; it has to be ruled out before the node lookups dereference it.
        if (!nodes) {
            report.error(layout.by, "", "layout \"" + layout.file + "\" is missing or unreadable");
            continue;
        }
        for (const std::string& node : layout.nodes) {
            if (!nodes->count(node))
                report.error(layout.file, "", "lacks the node \"" + node + "\" that " + layout.by + " uses");
        }
    }
}

}  // namespace quarrow_check

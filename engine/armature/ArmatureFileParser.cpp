/*
 * Turns JSON text into armature data in one pass from the root down: sheets, then each armature
 * with its bones, then its movements. Bones come before movements because tracks are stored by
 * bone index and their keyframes start from the bone's rest pose. Keyframes and events are sorted
 * here, which the sampling code relies on for its search. A bad part is logged and dropped or
 * given a default while its neighbours are still read; only unparsable text or a root that is not
 * an object yields no result.
 */
#include "engine/armature/ArmatureFileParser.h"

#include <algorithm>

#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using json::Value;

// Every pose member is optional and falls back to `base`: the rest pose for a bone, the
// previous keyframe for a keyframe, so that a keyframe names only what changes.
BonePose readPose(const Value& object, const BonePose& base, const std::string& context) {
    // The keys are absolute values, not offsets from `base`. With a base x of 5, an object holding
    // just "rotation": 30 gives x 5 and rotation 30, and "x": 2 gives 2 rather than 7.
    BonePose pose;
    pose.position.x = json::getFloat(object, "x", base.position.x, context);
    pose.position.y = json::getFloat(object, "y", base.position.y, context);
    pose.rotation = json::getFloat(object, "rotation", base.rotation, context);
    pose.skewX = json::getFloat(object, "skewX", base.skewX, context);
    pose.skewY = json::getFloat(object, "skewY", base.skewY, context);
    pose.scaleX = json::getFloat(object, "scaleX", base.scaleX, context);
    pose.scaleY = json::getFloat(object, "scaleY", base.scaleY, context);
    pose.opacity = json::getByte(object, "opacity", base.opacity, context);
    pose.color = json::getColor(object, "color", base.color, context);
    pose.displayIndex = json::getInt(object, "displayIndex", base.displayIndex, context);
    return pose;
}

DisplayData readDisplay(const Value& object, const std::string& context) {
    DisplayData display;
    // "frame" wins when both members are present; "image" is then not looked at, even if the frame
    // name turns out to be empty.
    if (json::member(object, "frame")) {
        display.kind = DisplayKind::SpriteFrame;
        display.name = json::getString(object, "frame", "", context);
    } else if (json::member(object, "image")) {
        display.kind = DisplayKind::Image;
        display.name = json::getString(object, "image", "", context);
    }
    // A display without a usable name still takes its place in the bone's list, so the display
    // indices keyed after it do not shift.
    if (display.kind != DisplayKind::Empty && display.name.empty()) display.kind = DisplayKind::Empty;
    display.offset = {json::getFloat(object, "x", 0.0f, context), json::getFloat(object, "y", 0.0f, context)};
    display.rotation = json::getFloat(object, "rotation", 0.0f, context);
    display.scaleX = json::getFloat(object, "scaleX", 1.0f, context);
    display.scaleY = json::getFloat(object, "scaleY", 1.0f, context);
    return display;
}

void readBones(const Value& bones, ArmatureData& armature, const std::string& context) {
    for (const Value& object : bones.GetArray()) {
        if (!object.IsObject()) {
            logWarning("%s: a bone is not an object; skipped", context.c_str());
            continue;
        }
        BoneData bone;
        bone.name = json::getString(object, "name", "", context);
        const std::string boneContext = context + " bone '" + bone.name + "'";
        // Names must be unique within an armature because parents and tracks refer to bones by
        // name. The first bone of a name stays.
        if (bone.name.empty() || armature.boneIndex(bone.name) >= 0) {
            logWarning("%s: a bone without a name or with a name used before; skipped", context.c_str());
            continue;
        }
        const std::string parent = json::getString(object, "parent", "", boneContext);
        // The bone itself is not in the list yet, so a parent is found only among bones read
        // earlier. This keeps each parent's index below its child's and makes cycles impossible; a
        // bone naming itself, or one that was skipped, ends up on the armature.
        bone.parent = parent.empty() ? -1 : armature.boneIndex(parent);
        if (!parent.empty() && bone.parent < 0) {
            logWarning("%s: parent '%s' is not listed before it; attached to the armature",
                       boneContext.c_str(), parent.c_str());
        }
        bone.z = json::getInt(object, "z", 0, boneContext);
        bone.rest = readPose(object, BonePose{}, boneContext);
        if (const Value* displays = json::member(object, "displays"); displays && displays->IsArray()) {
            for (const Value& display : displays->GetArray())
                bone.displays.push_back(readDisplay(display, boneContext));
        }
        armature.bones.push_back(std::move(bone));
    }
}

std::vector<BoneKeyframe> readTrack(const Value& frames, const BonePose& rest, const std::string& context) {
    std::vector<BoneKeyframe> keyframes;
    if (!frames.IsArray()) {
        logWarning("%s: keyframes should be an array; the bone keeps its rest pose", context.c_str());
        return keyframes;
    }
    // Keyframes inherit from the previous one in the file's order, then are put in time order.
    BonePose previous = rest;
    // Inheritance follows the file's order, not time: if frame 20 is written before frame 10, the
    // key at 10 takes its unnamed members from the one at 20.
    for (const Value& object : frames.GetArray()) {
        BoneKeyframe keyframe;
        keyframe.frame = json::getInt(object, "frame", 0, context, 0, json::kMaxFrame);
        keyframe.pose = readPose(object, previous, context);
        const std::string tween = json::getString(object, "tween", "linear", context);
        // An unknown name leaves the keyframe's default easing, which is linear, and the keyframe
        // itself is kept.
        if (const auto easing = easingFromName(tween)) {
            keyframe.easing = *easing;
        } else {
            logWarning("%s: unknown tween '%s'; linear is used", context.c_str(), tween.c_str());
        }
        previous = keyframe.pose;
        keyframes.push_back(keyframe);
    }
    // The stable sort keeps file order among keyframes on the same frame, so from that frame on
    // sampleTrack uses the one written last.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const BoneKeyframe& a, const BoneKeyframe& b) { return a.frame < b.frame; });
    return keyframes;
}

void readMovements(const Value& movements, ArmatureData& armature, const std::string& context) {
    for (const Value& object : movements.GetArray()) {
        MovementData movement;
        movement.name = json::getString(object, "name", "", context);
        const std::string movementContext = context + " movement '" + movement.name + "'";
        if (!object.IsObject() || movement.name.empty()) {
            logWarning("%s: a movement without a name; skipped", context.c_str());
            continue;
        }
        movement.loop = json::getBool(object, "loop", false, movementContext);
        movement.blendFrames = json::getInt(object, "blend", 0, movementContext, 0, json::kMaxFrame);
        movement.speed = json::getFloat(object, "speed", 1.0f, movementContext);
        // One track per bone, all empty at first, so bones the movement does not mention keep
        // their rest pose. The bone list must be complete by now, or indices from boneIndex would
        // run past the tracks.
        movement.tracks.resize(armature.bones.size());
        int lastFrame = 0;
        if (const Value* tracks = json::member(object, "bones"); tracks && tracks->IsObject()) {
            for (const auto& entry : tracks->GetObject()) {
                const std::string boneName = entry.name.GetString();
                const int bone = armature.boneIndex(boneName);
                if (bone < 0) {
                    logWarning("%s: keys unknown bone '%s'; skipped", movementContext.c_str(),
                               boneName.c_str());
                    continue;
                }
                auto& track = movement.tracks[static_cast<std::size_t>(bone)];
                track = readTrack(entry.value, armature.bones[static_cast<std::size_t>(bone)].rest,
                                  movementContext + " bone '" + boneName + "'");
                // The track is sorted, so its last element has the highest frame.
                if (!track.empty()) lastFrame = std::max(lastFrame, track.back().frame);
            }
        }
        if (const Value* events = json::member(object, "events"); events && events->IsArray()) {
            for (const Value& event : events->GetArray()) {
                FrameEventData data;
                data.frame = json::getInt(event, "frame", 0, movementContext, 0, json::kMaxFrame);
                data.name = json::getString(event, "name", "", movementContext);
                data.bone = json::getString(event, "bone", "", movementContext);
                if (data.name.empty()) {
                    logWarning("%s: an event without a name; skipped", movementContext.c_str());
                    continue;
                }
                // Events can lengthen a movement as well. It counts from here on, after the name
                // check, so a skipped event adds nothing.
                lastFrame = std::max(lastFrame, data.frame);
                movement.events.push_back(std::move(data));
            }
            // Events on the same frame stay in the order they were written.
            std::stable_sort(
                movement.events.begin(), movement.events.end(),
                [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
        }
        // Without a "duration" the movement ends at its latest keyframe or event: keys up to 30
        // and an event at 45 give 45. A duration in the file takes precedence, even when it is
        // shorter than the last key.
        movement.duration = json::getInt(object, "duration", lastFrame, movementContext, 0, json::kMaxFrame);
        // The movement that was read first keeps the name, and the later one is dropped whole,
        // tracks and events included.
        if (armature.movementIndex(movement.name) >= 0) {
            logWarning("%s: a second movement with this name; skipped", movementContext.c_str());
            continue;
        }
        armature.movements.push_back(std::move(movement));
    }
}

}  // namespace

std::optional<ArmatureFile> parseArmatureFile(const std::string& text, const std::string& fileName) {
    rapidjson::Document document;
    if (!json::parse(document, text, "armature file '" + fileName + "'")) return std::nullopt;
    if (!document.IsObject()) {
        logWarning("armature file '%s': the root should be an object", fileName.c_str());
        return std::nullopt;
    }
    ArmatureFile file;
    const std::string fileContext = "armature file '" + fileName + "'";
    // The rate at the root is the fallback for armatures that give none of their own.
    const float frameRate = json::getFloat(document, "frameRate", 60.0f, fileContext);
    if (const Value* sheets = json::member(document, "sheets"); sheets && sheets->IsArray()) {
        for (const Value& sheet : sheets->GetArray()) {
            // Entries that are not strings are passed over without a log line.
            if (sheet.IsString()) file.sheets.emplace_back(sheet.GetString(), sheet.GetStringLength());
        }
    }
    const Value* armatures = json::member(document, "armatures");
    if (!armatures || !armatures->IsArray()) {
        logWarning("%s: no \"armatures\" array", fileContext.c_str());
        // The file still counts as read, with its sheets and no armatures.
        return file;
    }
    for (const Value& object : armatures->GetArray()) {
        ArmatureData armature;
        armature.name = json::getString(object, "name", "", fileContext);
        if (!object.IsObject() || armature.name.empty()) {
            logWarning("%s: an armature without a name; skipped", fileContext.c_str());
            continue;
        }
        const std::string context = fileContext + " armature '" + armature.name + "'";
        armature.frameRate = json::getFloat(object, "frameRate", frameRate, context);
        // Checked after the fallback, so a bad rate from the root is caught here too: a root rate
        // of 0 and no rate on the armature gives 60.
        if (armature.frameRate <= 0.0f) {
            logWarning("%s: frame rate must be positive; 60 is used", context.c_str());
            armature.frameRate = 60.0f;
        }
        if (const Value* bones = json::member(object, "bones"); bones && bones->IsArray()) {
            // Has to run before readMovements, which sizes the tracks by these bones and finds
            // them by name.
            readBones(*bones, armature, context);
        }
        if (const Value* movements = json::member(object, "movements"); movements && movements->IsArray()) {
            readMovements(*movements, armature, context);
        }
        // Names are not compared between armatures, so two with the same name are both returned,
        // in file order.
        file.armatures.push_back(std::move(armature));
    }
    return file;
}

}  // namespace engine

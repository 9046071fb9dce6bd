// What an armature file describes: a bone tree with displays and rest poses, and the movements
// (named animations) that key the bones over frames. Immutable once parsed; shared by every
// armature node made from it.
#pragma once

#include <string>
#include <vector>

#include "engine/armature/BonePose.h"
#include "engine/armature/TweenEasing.h"

namespace engine {

enum class DisplayKind {
    SpriteFrame,  // a frame of a loaded sprite sheet, by frame name
    Image,        // a picture file, by path
    Empty,        // an index that shows nothing
};

struct DisplayData {
    DisplayKind kind = DisplayKind::Empty;
    // The frame name or the picture path.
    std::string name;
    // Where the display sits inside its bone.
    Vec2 offset;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct BoneData {
    std::string name;
    // Index of the parent bone in ArmatureData::bones; -1 for bones on the armature itself.
    // Parents always come before their children.
    int parent = -1;
    // Order among the siblings; negative draws behind the parent's display.
    int z = 0;
    BonePose rest;
    std::vector<DisplayData> displays;
};

struct BoneKeyframe {
    int frame = 0;
    BonePose pose;
    // How the pose travels to the next keyframe.
    TweenEasing easing = TweenEasing::Linear;
};

struct FrameEventData {
    int frame = 0;
    std::string name;
    // The bone the event belongs to, "" for the movement as a whole.
    std::string bone;
};

struct MovementData {
    std::string name;
    // Length in frames; the movement runs from frame 0 to frame `duration`.
    int duration = 0;
    bool loop = false;
    // Frames over which a new play cross-fades from the previous pose.
    int blendFrames = 0;
    // Multiplies the armature's frame rate for this movement.
    float speed = 1.0f;
    // One entry per bone of the armature (same indices); an empty track keeps the rest pose.
    std::vector<std::vector<BoneKeyframe>> tracks;
    // Sorted by frame.
    std::vector<FrameEventData> events;
};

struct ArmatureData {
    std::string name;
    float frameRate = 60.0f;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    // -1 when there is no such bone or movement.
    int boneIndex(const std::string& boneName) const;
    int movementIndex(const std::string& movementName) const;
    // Null when there is no such movement.
    const MovementData* getMovement(const std::string& movementName) const;
};

// The pose of a bone `frame` frames into a movement: keyframes hold before the first and after
// the last one, and tween between neighbours by the earlier keyframe's easing.
BonePose sampleTrack(const std::vector<BoneKeyframe>& keyframes, const BonePose& rest, float frame);

}  // namespace engine

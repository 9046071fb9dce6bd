// The timeline of a layout file: keyframed node properties over frames, at a frame rate, with
// named animations (frame ranges). Immutable once parsed; shared by every action made from it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/armature/TweenEasing.h"

namespace engine {

class Node;

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Color, Visible, SpriteFrame };

struct TimelineKeyframe {
    int frame = 0;
    // Up to three numbers (position x y, scale x y, rotation, opacity, colour r g b; visible 0/1).
    std::array<float, 3> values{};
    // The sheet frame name of SpriteFrame keyframes.
    std::string text;
    TweenEasing easing = TweenEasing::Linear;
};

struct TimelineTrack {
    // A node name path from the root ("bgContainer/title"); a single name is searched in the
    // whole tree; "" is the root itself.
    std::string node;
    TimelineProperty property = TimelineProperty::Position;
    // Sorted by frame.
    std::vector<TimelineKeyframe> keyframes;
};

struct TimelineAnimationInfo {
    std::string name;
    int startFrame = 0;
    int endFrame = 0;
};

struct TimelineData {
    float frameRate = 60.0f;
    // The last frame; playing from 0 runs to it.
    int duration = 0;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineAnimationInfo> animations;

    const TimelineAnimationInfo* findAnimation(const std::string& name) const;
};

// Sets the track's property on the node as it is `frame` frames in: numbers tween by the earlier
// keyframe's easing, visibility and sprite frames switch at keyframes.
void applyTrack(const TimelineTrack& track, Node& node, float frame);

}  // namespace engine

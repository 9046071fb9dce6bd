/*
 * Finds bones and movements by name and works out a bone's pose at a fractional frame. Lookups
 * scan the list from the front, while sampling uses a binary search, so the keyframes must already
 * be sorted by frame.
 */
#include "engine/armature/ArmatureData.h"

#include <algorithm>

namespace engine {

namespace {

template <typename Items>
int indexByName(const Items& items, const std::string& name) {
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.name == name; });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

int ArmatureData::boneIndex(const std::string& boneName) const { return indexByName(bones, boneName); }

int ArmatureData::movementIndex(const std::string& movementName) const {
    return indexByName(movements, movementName);
}

const MovementData* ArmatureData::getMovement(const std::string& movementName) const {
    const int index = movementIndex(movementName);
    // The pointer goes into `movements`, so it is good only while that vector is neither changed
    // nor destroyed.
    return index < 0 ? nullptr : &movements[static_cast<std::size_t>(index)];
}

BonePose sampleTrack(const std::vector<BoneKeyframe>& keyframes, const BonePose& rest, float frame) {
    if (keyframes.empty()) return rest;
    // The first keyframe after `frame`; its predecessor is the one in effect.
    const auto next =
        std::upper_bound(keyframes.begin(), keyframes.end(), frame,
                         [](float f, const BoneKeyframe& k) { return f < static_cast<float>(k.frame); });
    if (next == keyframes.begin()) return keyframes.front().pose;
    const BoneKeyframe& current = *(next - 1);
    if (next == keyframes.end()) return current.pose;
    // `next` lies strictly after `frame` and `current` at or before it, so the span is above zero
    // even when several keyframes share a frame. Keys at 10 and 20 sampled at 15 give t = 0.5.
    const float span = static_cast<float>(next->frame - current.frame);
    const float t = (frame - static_cast<float>(current.frame)) / span;
    BonePose pose = interpolate(current.pose, next->pose, applyEasing(current.easing, t));
    // The display changes at a keyframe, not in between.
    pose.displayIndex = current.pose.displayIndex;
    return pose;
}

}  // namespace engine

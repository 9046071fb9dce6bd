/*
 * Finds the keyframes around a frame position, blends their numbers and writes the result to one
 * node property. Nothing is remembered between calls, so frames may be applied in any order,
 * backwards included.
 */
#include "engine/ui/TimelineData.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Rounds before clamping, so 254.6 gives 255 and 260 stays at 255 instead of wrapping to 4.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

const TimelineAnimationInfo* TimelineData::findAnimation(const std::string& name) const {
    const auto it =
        std::find_if(animations.begin(), animations.end(), [&](const auto& a) { return a.name == name; });
    return it == animations.end() ? nullptr : &*it;
}

void applyTrack(const TimelineTrack& track, Node& node, float frame) {
    const auto& keys = track.keyframes;
    if (keys.empty()) return;
    // Finds the first key later than the frame: with keys at 0, 10 and 20, frame 10 makes 20 next
    // and 10 current. Before the first key and after the last, the nearest key's values hold.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), frame,
                         [](float f, const TimelineKeyframe& k) { return f < static_cast<float>(k.frame); });
    const TimelineKeyframe& current = next == keys.begin() ? keys.front() : *(next - 1);
    std::array<float, 3> v = current.values;
    if (next != keys.begin() && next != keys.end()) {
        // From 100 at frame 0 to 200 at frame 10, frame 4 gives t = 0.4, and e = 0.4 yields 140.
        // Keys sharing a frame are passed together, so the divisor is not zero.
        const float t =
            (frame - static_cast<float>(current.frame)) / static_cast<float>(next->frame - current.frame);
        const float e = applyEasing(current.easing, t);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] += (next->values[i] - v[i]) * e;
    }
    switch (track.property) {
        case TimelineProperty::Position:
            node.setPosition(v[0], v[1]);
            break;
        case TimelineProperty::Scale:
            node.setScale(v[0], v[1]);
            break;
        case TimelineProperty::Rotation:
            node.setRotation(v[0]);
            break;
        case TimelineProperty::Opacity:
            node.setOpacity(toByte(v[0]));
            break;
        case TimelineProperty::Color:
            node.setColor({toByte(v[0]), toByte(v[1]), toByte(v[2])});
            break;
        case TimelineProperty::Visible:
            // Reads the key itself, since a blend from 0 to 1 would turn nonzero right after the
            // first key.
            node.setVisible(current.values[0] != 0.0f);
            break;
        case TimelineProperty::SpriteFrame:
            if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
                sprite->setSpriteFrame(current.text);
            }
            break;
    }
}

}  // namespace engine

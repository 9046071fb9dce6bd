/*
 * Blends two bone poses into one. Floats are mixed linearly and colour bytes are mixed as floats
 * and then rounded, while the display index switches instead of blending.
 */
#include "engine/armature/BonePose.h"

#include "engine/core/RoundToByte.h"

namespace engine {

namespace {

float mix(float a, float b, float t) { return a + (b - a) * t; }

std::uint8_t mixByte(std::uint8_t a, std::uint8_t b, float t) { return roundToByte(mix(a, b, t)); }

}  // namespace

BonePose interpolate(const BonePose& from, const BonePose& to, float t) {
    BonePose out;
    out.position = from.position.lerp(to.position, t);
    // Mixed as a plain number, not along the shortest arc: 0 to 720 passes 360 halfway, a full
    // turn.
    out.rotation = mix(from.rotation, to.rotation, t);
    out.skewX = mix(from.skewX, to.skewX, t);
    out.skewY = mix(from.skewY, to.skewY, t);
    out.scaleX = mix(from.scaleX, to.scaleX, t);
    out.scaleY = mix(from.scaleY, to.scaleY, t);
    out.opacity = mixByte(from.opacity, to.opacity, t);
    out.color = {mixByte(from.color.r, to.color.r, t), mixByte(from.color.g, to.color.g, t),
                 mixByte(from.color.b, to.color.b, t)};
    out.displayIndex = t > 0.0f ? to.displayIndex : from.displayIndex;
    return out;
}

}  // namespace engine

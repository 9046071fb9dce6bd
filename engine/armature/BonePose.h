// The state of one bone at one instant: its local transform relative to the parent bone, the
// tint of its display and which display it shows.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace engine {

struct BonePose {
    Vec2 position;
    float rotation = 0.0f;  // degrees, clockwise
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::uint8_t opacity = 255;
    Color3B color;
    // -1 shows nothing.
    int displayIndex = 0;

    bool operator==(const BonePose&) const = default;
};

// Every numeric part moves by t; the display index is the one of `to` once t > 0 (displays
// switch, they do not fade).
BonePose interpolate(const BonePose& from, const BonePose& to, float t);

}  // namespace engine

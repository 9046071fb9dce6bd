// Small interpolation helpers shared by the property actions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/RoundToByte.h"
#include "engine/core/Vec2.h"

namespace engine::detail {

// Exact at both ends (t = 0 gives `from`, t = 1 gives `to`), unlike from + (to - from) * t.
constexpr float lerp(float from, float to, float t) { return from * (1.0f - t) + to * t; }
constexpr Vec2 lerp(const Vec2& from, const Vec2& to, float t) { return from * (1.0f - t) + to * t; }

// A byte channel (opacity, colour) at `from` + `change` × t, rounded and kept in [0, 255]
// (eases that overshoot would otherwise wrap around).
inline std::uint8_t byteAt(float from, float change, float t) { return roundToByte(from + change * t); }

// The cubic Bézier curve from p0 to p3 pulled towards p1 and p2.
constexpr Vec2 cubicBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

}  // namespace engine::detail

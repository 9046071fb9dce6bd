// The easing curves: pure functions that map linear progress t in [0, 1] to eased progress, with
// f(0) = 0 and f(1) = 1. Every ease action takes its curve from here.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ease {

// How far the back curves pull back past the start (about 10 %).
inline constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve squeezes each half into half the time, so it pulls back further.
inline constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// The mirror image of an "in" curve: fast start, slow end.
template <typename In>
float outOf(In in, float t) {
    return 1.0f - in(1.0f - t);
}

// The "in" curve over the first half and its mirror over the second.
template <typename In>
float inOutOf(In in, float t) {
    return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

inline float linear(float t) { return t; }

// t to the power `exponent`. Progress outside [0, 1] (from an overshooting outer ease) is clamped:
// a fractional power of a negative number has no value.
inline float powerIn(float t, float exponent) { return std::pow(std::clamp(t, 0.0f, 1.0f), exponent); }
inline float powerOut(float t, float exponent) {
    return outOf([exponent](float u) { return powerIn(u, exponent); }, t);
}
inline float powerInOut(float t, float exponent) {
    return inOutOf([exponent](float u) { return powerIn(u, exponent); }, t);
}

inline float quadraticIn(float t) { return powerIn(t, 2.0f); }
inline float quadraticOut(float t) { return powerOut(t, 2.0f); }
inline float quadraticInOut(float t) { return powerInOut(t, 2.0f); }

inline float quarticIn(float t) { return powerIn(t, 4.0f); }
inline float quarticOut(float t) { return powerOut(t, 4.0f); }
inline float quarticInOut(float t) { return powerInOut(t, 4.0f); }

// (2^(10t) - 1) / 1023: doubles every tenth of the way, exact at both ends.
inline float exponentialIn(float t) { return (std::exp2(10.0f * t) - 1.0f) / 1023.0f; }
inline float exponentialOut(float t) { return outOf(exponentialIn, t); }
inline float exponentialInOut(float t) { return inOutOf(exponentialIn, t); }

inline float sineIn(float t) { return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f); }
inline float sineOut(float t) { return outOf(sineIn, t); }
inline float sineInOut(float t) { return inOutOf(sineIn, t); }

// Pulls back below 0 before it goes forward: t² ((s + 1) t - s).
inline float backInWith(float t, float overshoot) { return t * t * ((overshoot + 1.0f) * t - overshoot); }
inline float backIn(float t) { return backInWith(t, kBackOvershoot); }
inline float backOut(float t) { return outOf(backIn, t); }
inline float backInOut(float t) {
    return inOutOf([](float u) { return backInWith(u, kBackInOutOvershoot); }, t);
}

}  // namespace engine::ease

// A colour or opacity channel rounded to a byte, without the library call: armatures,
// particles and tints round several channels per node every frame.
#pragma once

#include <cstdint>

namespace engine {

// std::lround(value) clamped to [0, 255]: halves round away from zero, NaN gives 0. Exact: the
// fraction of a float below 2^23 is its difference from its whole part, which a float holds.
constexpr std::uint8_t roundToByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    const int whole = static_cast<int>(value);
    return static_cast<std::uint8_t>(value - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

}  // namespace engine

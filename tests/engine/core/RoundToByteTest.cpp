#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/RoundToByte.h"

namespace engine {
namespace {

std::uint8_t byLibrary(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The colours of animations and particles must not shift by a step when the rounding moves off
// the library: every float near each whole number and each half in and around the byte range
// rounds as lround does (the places where a rounding goes wrong), and a sweep in between.
TEST(RoundToByte, MatchesTheLibraryAroundEveryWholeNumberAndHalf) {
    constexpr int kUlpsEachSide = 4096;
    for (int twice = -6; twice <= 2 * 258; ++twice) {
        const float centre = static_cast<float>(twice) / 2.0f;
        float value = centre;
        for (int i = 0; i < kUlpsEachSide; ++i) value = std::nextafter(value, -1000.0f);
        for (int i = 0; i < 2 * kUlpsEachSide; ++i, value = std::nextafter(value, 1000.0f))
            ASSERT_EQ(roundToByte(value), byLibrary(value)) << value;
    }
    for (float value = -3.0f; value <= 260.0f; value += 0.0009765625f)
        ASSERT_EQ(roundToByte(value), byLibrary(value)) << value;
}

TEST(RoundToByte, EdgesHalvesAndValuesOutsideTheRange) {
    struct Case {
        float value;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.5f, 1},
        {std::nextafter(0.5f, 0.0f), 0},
        {1.5f, 2},
        {2.5f, 3},
        {254.5f, 255},
        {std::nextafter(254.5f, 0.0f), 254},
        {1.0e9f, 255},
        {-1.0e9f, 0},
        {std::numeric_limits<float>::infinity(), 255},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(roundToByte(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace engine

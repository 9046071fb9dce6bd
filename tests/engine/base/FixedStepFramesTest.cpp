/*
 * Checks how FixedStepFrames turns uneven frame times into whole numbers of fixed steps. Each test
 * feeds elapsed seconds to advance() and looks at the steps it returns, while time short of a step
 * is carried inside the object to the next call. The parameterized test compares the running total
 * with real time over ten seconds at several display rates; the others pin down exact step
 * patterns, the cap after a stall, reset() and unusable input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/FixedStepFrames.h"

namespace engine {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct DisplayCase {
    const char* name;
    double hertz;
    // Frame-to-frame wobble, as a fraction of the period, alternating up and down.
    double jitter;
};

class FixedStepFramesDisplays : public ::testing::TestWithParam<DisplayCase> {};

// Every display rate plays the same number of game frames per second, evenly spread: at no
// moment is the game more than one step ahead of or behind the time that passed.
TEST_P(FixedStepFramesDisplays, PlaysSixtyStepsASecond) {
    const DisplayCase& display = GetParam();
    FixedStepFrames steps(kStep);
    const double period = 1.0 / display.hertz;
    // Ten seconds' worth of frames, for example 1440 at 144 Hz. Rounding keeps a product just
    // below a whole number from losing a frame.
    const int frames = static_cast<int>(std::lround(10.0 * display.hertz));
    int total = 0;
    double elapsed = 0.0;
    for (int i = 0; i < frames; ++i) {
        // Long and short frames cancel in pairs: a wobble of 0.2 at 60 Hz gives 1.2 and then 0.8
        // periods, so an even number of frames still adds up to ten seconds.
        const double wobble = (i % 2 == 0 ? 1.0 : -1.0) * display.jitter * period;
        elapsed += period + wobble;
        total += steps.advance(period + wobble);
        ASSERT_LE(std::abs(total - elapsed / kStep), 1.0) << "frame " << i;
    }
    EXPECT_NEAR(total, 600, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, FixedStepFramesDisplays,
                         ::testing::Values(DisplayCase{"Hz60", 60.0, 0.0},
                                           DisplayCase{"Hz60Jitter", 60.0, 0.2},
                                           DisplayCase{"Hz90", 90.0, 0.0}, DisplayCase{"Hz120", 120.0, 0.0},
                                           DisplayCase{"Hz120Jitter", 120.0, 0.2},
                                           DisplayCase{"Hz144", 144.0, 0.0}, DisplayCase{"Hz30", 30.0, 0.0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FixedStepFrames, SixtyHertzStepsInEveryFrameDespiteJitter) {
    FixedStepFrames steps(kStep);
    for (int i = 0; i < 600; ++i) {
        // Frames last 1.2 and 0.8 steps in turn. The 0.2 left by the first brings the second to
        // just one step, where a rounding error must not turn the answer into 0.
        const double wobble = (i % 2 == 0 ? 0.2 : -0.2) * kStep;
        ASSERT_EQ(steps.advance(kStep + wobble), 1) << "frame " << i;
    }
}

TEST(FixedStepFrames, OneHundredTwentyHertzStepsInEveryOtherFrame) {
    FixedStepFrames steps(kStep);
    std::vector<int> taken;
    for (int i = 0; i < 6; ++i) taken.push_back(steps.advance(kStep / 2));
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST(FixedStepFrames, AStallIsCappedAndNotPaidBackLater) {
    FixedStepFrames steps(kStep, 6);
    // Two seconds are 120 steps, of which 6 are played and the rest dropped. Were they carried
    // over, the next calls would return 6 again instead of 1.
    EXPECT_EQ(steps.advance(2.0), 6);
    EXPECT_EQ(steps.advance(kStep), 1);
    EXPECT_EQ(steps.advance(kStep), 1);
}

TEST(FixedStepFrames, ResetForgetsTheTimeCarried) {
    FixedStepFrames steps(kStep);
    EXPECT_EQ(steps.advance(kStep * 0.7), 0);
    steps.reset();
    // Without the reset the two parts would add up to 1.4 steps and return 1, as the next call
    // does.
    EXPECT_EQ(steps.advance(kStep * 0.7), 0);
    EXPECT_EQ(steps.advance(kStep * 0.7), 1);
}

TEST(FixedStepFrames, NonsenseTimesStepNothing) {
    FixedStepFrames steps(kStep);
    for (const double elapsed :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(steps.advance(elapsed), 0) << elapsed;
    }
    // A NaN or infinity that got into the carried time would spoil this ordinary frame too.
    EXPECT_EQ(steps.advance(kStep), 1);
}

}  // namespace
}  // namespace engine

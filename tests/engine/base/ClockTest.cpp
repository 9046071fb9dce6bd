/*
 * Pins down two kinds of time: wall time, which is the system's until a ManualWallClock overrides
 * it, and frame time, which adds up the deltas passed to Clock::advanceFrame. Living manual clocks
 * form a chain in which the newest answers, and those told to follow frames move by the same
 * deltas. This state is shared through static calls, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

// Read straight from the standard library, so the comparison does not depend on the code being
// tested.
double systemSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// True when the clock answers the system time rather than a manual value (which the tests
// keep far from today).
bool followsSystemClock() { return std::abs(Clock::wallSeconds() - systemSeconds()) < 60.0; }

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::reset(); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(ClockTest, WallClockIsTheSystemClockByDefault) { EXPECT_TRUE(followsSystemClock()); }

TEST_F(ClockTest, ManualWallClockAnswersWhileAlive) {
    {
        ManualWallClock clock(1000.0);
        EXPECT_EQ(Clock::wallSeconds(), 1000.0);
        clock.advance(2.5);
        EXPECT_EQ(Clock::wallSeconds(), 1002.5);
        clock.set(50.0);
        EXPECT_EQ(Clock::wallSeconds(), 50.0);
        clock.advance(-10.0);  // Tests may wind a clock back, as a user changing the date does.
        EXPECT_EQ(Clock::wallSeconds(), 40.0);
        Clock::advanceFrame(1.0f);
        EXPECT_EQ(Clock::wallSeconds(), 40.0) << "frames do not move a clock that does not follow them";
    }
    EXPECT_TRUE(followsSystemClock());
}

TEST_F(ClockTest, NestedClocksRestoreTheSourceBeforeThem) {
    ManualWallClock outer(100.0);
    {
        ManualWallClock inner(200.0);
        // Moves the inner clock alone: the outer one must still hold 100 when it becomes the
        // answer again.
        inner.advance(5.0);
        EXPECT_EQ(Clock::wallSeconds(), 205.0);
        EXPECT_EQ(outer.seconds(), 100.0);
    }
    EXPECT_EQ(Clock::wallSeconds(), 100.0);
}

TEST_F(ClockTest, ClocksEndingOutOfOrderKeepTheChainSound) {
    auto outer = std::make_unique<ManualWallClock>(100.0);
    auto middle = std::make_unique<ManualWallClock>(200.0);
    auto inner = std::make_unique<ManualWallClock>(300.0);

    // Ends a clock that is not the newest. The answer must stay 300, and the link from inner to
    // middle must go, or ending inner would fall back to a destroyed object.
    middle.reset();
    EXPECT_EQ(Clock::wallSeconds(), 300.0);
    inner.reset();
    EXPECT_EQ(Clock::wallSeconds(), 100.0) << "the inner clock restores past the middle one that is gone";
    outer.reset();
    EXPECT_TRUE(followsSystemClock());
}

TEST_F(ClockTest, FramesAccumulateUntilReset) {
    const std::vector<float> deltas = {1.0f / 60.0f, 0.0f, 0.25f, 1.0f / 30.0f, 2.0f};
    double expected = 0.0;
    for (float dt : deltas) {
        Clock::advanceFrame(dt);
        expected += dt;
    }
    // The expected sum is kept in double. Near 2.3 a float total moves in steps of about 2.4e-7,
    // far coarser than the 1e-9 allowed here. The zero delta still counts as a frame, giving five.
    EXPECT_NEAR(Clock::frameSeconds(), expected, 1e-9);
    EXPECT_EQ(Clock::frameCount(), deltas.size());

    Clock::reset();
    EXPECT_EQ(Clock::frameSeconds(), 0.0);
    EXPECT_EQ(Clock::frameCount(), 0u);
}

TEST_F(ClockTest, BadFrameDeltasAreLoggedAndCountAsZero) {
    const std::vector<float> bad = {-0.5f, std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity()};
    ManualWallClock clock(1000.0, ManualWallClock::FollowFrames::Yes);
    for (float dt : bad) {
        SCOPED_TRACE(dt);
        const testsupport::LogCapture log;
        // Starts the totals again for each bad value, so the frame count below is 1 in each round
        // rather than 1, 2, 3.
        Clock::reset();
        Clock::advanceFrame(dt);

        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(Clock::frameSeconds(), 0.0);
        // A refused delta adds no time, but the frame itself is still counted.
        EXPECT_EQ(Clock::frameCount(), 1u);
        EXPECT_EQ(clock.seconds(), 1000.0);
    }
}

TEST_F(ClockTest, FollowingClocksMoveWithFrames) {
    struct Case {
        const char* description;
        ManualWallClock::FollowFrames outerFollows;
        std::optional<ManualWallClock::FollowFrames> innerFollows;  // No inner clock when empty.
        double outerAfter;
        std::optional<double> innerAfter;
    };
    // Three frames of 0.5 s each, all while the inner clock (if any) is alive.
    const std::vector<Case> cases = {
        {"alone, following", ManualWallClock::FollowFrames::Yes, std::nullopt, 1001.5, std::nullopt},
        {"alone, fixed", ManualWallClock::FollowFrames::No, std::nullopt, 1000.0, std::nullopt},
        {"following outer keeps time under a fixed inner", ManualWallClock::FollowFrames::Yes,
         ManualWallClock::FollowFrames::No, 1001.5, 5000.0},
        {"both following", ManualWallClock::FollowFrames::Yes, ManualWallClock::FollowFrames::Yes, 1001.5,
         5001.5},
        {"fixed outer under a following inner", ManualWallClock::FollowFrames::No,
         ManualWallClock::FollowFrames::Yes, 1000.0, 5001.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ManualWallClock outer(1000.0, c.outerFollows);
        {
            std::optional<ManualWallClock> inner;
            if (c.innerFollows) inner.emplace(5000.0, *c.innerFollows);
            // 0.5 is exact in binary, so three frames add exactly 1.5 and the results can be
            // compared without a tolerance.
            for (int frame = 0; frame < 3; ++frame) Clock::advanceFrame(0.5f);
            if (inner) {
                // innerAfter is read whenever an inner clock exists, so a table row must fill both
                // inner fields or neither.
                EXPECT_EQ(Clock::wallSeconds(), *c.innerAfter);
            }
        }
        // With the inner clock gone the outer one answers, which shows whether frames reached it
        // while it was covered: 1000 + 3 x 0.5 = 1001.5 if it follows.
        EXPECT_EQ(Clock::wallSeconds(), c.outerAfter);
    }
}

TEST_F(ClockTest, FollowingCanBeSwitchedOnLater) {
    ManualWallClock clock(10.0);
    Clock::advanceFrame(1.0f);
    EXPECT_FALSE(clock.followsFrames());
    clock.setFollowFrames(ManualWallClock::FollowFrames::Yes);
    EXPECT_TRUE(clock.followsFrames());
    // Only this second frame counts, giving 10 + 1 = 11; the frame from before the switch is not
    // made up for.
    Clock::advanceFrame(1.0f);
    EXPECT_EQ(Clock::wallSeconds(), 11.0);
}

TEST_F(ClockTest, NonFiniteManualTimesAreRefused) {
    const testsupport::LogCapture log;
    ManualWallClock clock(100.0);
    clock.set(std::numeric_limits<double>::quiet_NaN());
    clock.advance(std::numeric_limits<double>::infinity());

    EXPECT_EQ(Clock::wallSeconds(), 100.0);
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace engine

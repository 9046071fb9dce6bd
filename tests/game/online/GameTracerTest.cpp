#include <gtest/gtest.h>

#include <limits>

#include "game/online/GameTracer.h"
#include "tests/game/props/PropsTestSupport.h"

namespace {

class GameTracerTest : public props_test::PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        GameTracer::destroyInstance();
    }
    void TearDown() override {
        GameTracer::destroyInstance();
        PropsTest::TearDown();
    }
    static GameTracer& tracer() { return *GameTracer::getInstance(); }
    // Sums of this step are exact, so window ends do not depend on rounding.
    static constexpr float kFrame = 1.0f / 64.0f;
    // Frames of `dt`, with `taps` one per frame from the first frame on.
    static void play(int frames, float dt = kFrame, int taps = 0) {
        for (int frame = 0; frame < frames; ++frame) {
            if (frame < taps) tracer().touch();
            tracer().update(dt);
        }
    }
};

TEST_F(GameTracerTest, TheTopSpeedIsTapsOverTheWindowTruncated) {
    struct Case {
        const char* name;
        int recordBefore;
        int taps;
        int recordAfter;
    };
    // 65 frames close a window of 1.016 s.
    const std::vector<Case> cases = {
        {"7 taps give 6.89", 0, 7, 6},
        {"a record of 6 is not beaten by 6.89", 6, 7, 6},
        {"a record of 7 stays", 7, 7, 7},
        {"12 taps give 11.8", 6, 12, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameTracer::destroyInstance();
        userData().setIntByTag("topSpeed", c.recordBefore);
        play(65, kFrame, c.taps);
        EXPECT_EQ(tracer().getTopSpeed(), c.recordAfter);
        EXPECT_EQ(userData().getIntByTag("topSpeed", -1), c.recordAfter);
    }
}

TEST_F(GameTracerTest, OnlyStretchesOfMoreThanFiveSecondsWithoutATapCountAsIdle) {
    struct Case {
        const char* name;
        float secondsWithoutTap;
        float idleLow;
        float idleHigh;
    };
    // Windows close at 1.016 s; the idle buffer passes 5 after five windows (5.08 s).
    const std::vector<Case> cases = {
        {"4 s then a tap", 4.0f, 0.0f, 0.0f},
        {"6 s: one piece", 6.0f, 5.07f, 5.09f},
        {"12 s: two pieces, the last 2 s dropped", 12.0f, 10.15f, 10.17f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameTracer::destroyInstance();
        userData().setIntByTag("idleTime", 0);
        // A window with a tap first: the stretch starts after it.
        play(65, kFrame, 1);
        play(static_cast<int>(c.secondsWithoutTap * 64.0f));
        tracer().touch();
        play(65);
        EXPECT_GE(tracer().getIdleTime(), c.idleLow);
        EXPECT_LE(tracer().getIdleTime(), c.idleHigh);
        EXPECT_EQ(userData().getIntByTag("idleTime", -1), static_cast<int>(tracer().getIdleTime()));
    }
}

TEST_F(GameTracerTest, PlayTimeIsStoredInWholeSecondsEachTimeTheBufferPassesTenSeconds) {
    userData().setIntByTag("playTime", 100);
    userData().setIntByTag("totalTouch", 40);
    tracer().touch();
    play(80, 0.125f);  // 10.0 s: not yet past 10
    EXPECT_EQ(userData().getIntByTag("playTime", -1), 100);
    play(1, 0.125f);
    EXPECT_EQ(userData().getIntByTag("playTime", -1), 110);
    EXPECT_EQ(userData().getIntByTag("totalTouch", -1), 41);
    EXPECT_GT(tracer().getPlayTime(), 110.0f);
    EXPECT_EQ(tracer().getTotalTouch(), 41);

    // The profile dialog brings the numbers up to date at any time.
    play(3, 0.5f);
    tracer().countPlayTime();
    EXPECT_EQ(userData().getIntByTag("playTime", -1), 111);
}

TEST_F(GameTracerTest, TotalsAtTheEndOfTheIntRangeStayThere) {
    // A save at the limit (edited, or clamped from a larger number): more play adds nothing
    // rather than wrapping or going undefined.
    constexpr int kMost = std::numeric_limits<int>::max();
    userData().setIntByTag("playTime", kMost);
    userData().setIntByTag("idleTime", kMost);
    play(8 * 64);  // long enough for a play-time save and an idle stretch
    tracer().countPlayTime();
    EXPECT_EQ(userData().getIntByTag("playTime", -1), kMost);
    EXPECT_EQ(userData().getIntByTag("idleTime", -1), kMost);
}

TEST_F(GameTracerTest, TotalsSurviveARestartAndTheBuffersDoNot) {
    tracer().touch();
    tracer().touch();
    play(30, 0.5f);
    tracer().countPlayTime();
    ASSERT_EQ(tracer().getTopSpeed(), 1);
    const int played = static_cast<int>(tracer().getPlayTime());
    GameTracer::destroyInstance();
    EXPECT_EQ(tracer().getTotalTouch(), 2);
    EXPECT_EQ(tracer().getPlayTime(), static_cast<float>(played));
    EXPECT_EQ(tracer().getTopSpeed(), 1);
}

}  // namespace

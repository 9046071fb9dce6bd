#include <gtest/gtest.h>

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
    // Frames of `dt`, with `taps` spread one per frame from the first frame on.
    static void play(int frames, float dt, int taps = 0) {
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
    // 51 frames of 0.02 s close a window of 1.02 s.
    const std::vector<Case> cases = {
        {"7 taps give 6.86", 0, 7, 6},
        {"a record of 6 is not beaten by 6.86", 6, 7, 6},
        {"a record of 7 stays", 7, 7, 7},
        {"12 taps give 11.76", 6, 12, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameTracer::destroyInstance();
        userData().setIntByTag("topSpeed", c.recordBefore);
        play(51, 0.02f, c.taps);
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
    // Windows close at 1.02 s; the idle buffer passes 5 after five windows (5.1 s).
    const std::vector<Case> cases = {
        {"4 s then a tap", 4.0f, 0.0f, 0.0f},
        {"12 s: two pieces, the last 2 s dropped", 12.0f, 10.1f, 10.3f},
        {"6 s: one piece", 6.0f, 5.0f, 5.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameTracer::destroyInstance();
        userData().setIntByTag("idleTime", 0);
        tracer().touch();
        play(static_cast<int>(c.secondsWithoutTap / 0.02f + 0.5f), 0.02f);
        tracer().touch();
        play(60, 0.02f);
        EXPECT_GE(tracer().getIdleTime(), c.idleLow);
        EXPECT_LE(tracer().getIdleTime(), c.idleHigh);
        EXPECT_EQ(userData().getIntByTag("idleTime", -1), static_cast<int>(tracer().getIdleTime()));
    }
}

TEST_F(GameTracerTest, PlayTimeIsStoredInWholeSecondsEachTimeTheBufferPassesTenSeconds) {
    userData().setIntByTag("playTime", 100);
    userData().setIntByTag("totalTouch", 40);
    tracer().touch();
    play(100, 0.1f);  // 10.0 s: not yet past 10
    EXPECT_EQ(userData().getIntByTag("playTime", -1), 100);
    play(5, 0.1f);
    EXPECT_EQ(userData().getIntByTag("playTime", -1), 110);
    EXPECT_EQ(userData().getIntByTag("totalTouch", -1), 41);
    EXPECT_GT(tracer().getPlayTime(), 110.0f);
    EXPECT_EQ(tracer().getTotalTouch(), 41);

    // The profile dialog brings the numbers up to date at any time.
    play(3, 0.5f);
    tracer().countPlayTime();
    EXPECT_EQ(userData().getIntByTag("playTime", -1), 111);
}

TEST_F(GameTracerTest, TotalsSurviveARestartAndTheBuffersDoNot) {
    tracer().touch();
    tracer().touch();
    play(30, 0.5f);
    tracer().countPlayTime();
    const int played = static_cast<int>(tracer().getPlayTime());
    GameTracer::destroyInstance();
    EXPECT_EQ(tracer().getTotalTouch(), 2);
    EXPECT_EQ(tracer().getPlayTime(), static_cast<float>(played));
    EXPECT_EQ(tracer().getTopSpeed(), 1);
}

}  // namespace

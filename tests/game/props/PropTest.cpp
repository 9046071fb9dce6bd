/*
 * Drives tools and buffs through the prop controller as play does, with pushProp, touchBegin,
 * touchEnd and update, and reads the result from the strokes the recording world collects, the
 * life left and the change events sent. Tools form a stack whose top is current, with "lv1" at the
 * bottom; buffs form a queue whose first entry is current. A touch goes from the controller to an
 * automatic buff or else to the tool, which digs or charges. Configuration and "actived" flags are
 * set before the prop is pushed, since a prop takes them in when it is made.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/base/EventNames.h"
#include "tests/game/props/PropsTestSupport.h"

namespace {

using props_test::EventCounter;
using props_test::PropsTest;
using Events = std::vector<std::string>;

constexpr const char* kToolChange = events::kBasePropChange.name;
constexpr const char* kBuffChange = events::kBuffChange.name;

TEST_F(PropsTest, AToolIsReadFromItsConfiguration) {
    startPlay();
    const Prop* lv1 = tool();
    ASSERT_NE(lv1, nullptr);
    EXPECT_EQ(lv1->getID(), "lv1");
    EXPECT_EQ(lv1->getType(), "base");
    EXPECT_EQ(lv1->getLife(), 100.0f);
    EXPECT_EQ(lv1->getAttackNum(), 3);
    EXPECT_EQ(lv1->getNextPropID(), "lv2");
    EXPECT_EQ(lv1->getUpdatelifeTop(), 50);
    EXPECT_EQ(lv1->get_resetTimeLimit(), 3.0f);
    EXPECT_FALSE(lv1->isNextPropEnabled());

    // As configured in the fixtures, "lv2" names no next level, so its reset limit stays at the
    // constant that stands for none.
    props().pushProp("lv2");
    // Without a next level the level-up members are not read.
    EXPECT_EQ(tool()->get_resetTimeLimit(), Prop::kNoResetTimeLimit);
    EXPECT_FALSE(tool()->isNextPropEnabled());
}

TEST_F(PropsTest, AnUnknownPropIsLoggedAndNothingIsPushed) {
    startPlay();
    props().pushProp("lv9");
    EXPECT_EQ(tool()->getID(), "lv1");
    EXPECT_TRUE(quiet.contains("lv9"));
}

// One touch of "lv1" (attack 3, unitConsume 10), with or without the buff "double" (attack 2).
TEST_F(PropsTest, ATouchDigsAttackTimesBuffOutOfWaterAndChargesInWater) {
    struct Case {
        const char* name;
        bool nextLevelFound;
        bool withBuff;
        bool inWater;
        std::vector<int> digs;
        float life;
    };
    // The buff doubles the stroke on dry ground (3 * 2 = 6) but the charge in water (10 * 2 = 20,
    // life 120). Dry ground charges by the plain 10 even with the buff, and without a found next
    // level the life stays at 100.
    const std::vector<Case> cases = {
        {"dry, no buff", false, false, false, {3}, 100.0f},
        {"dry, buff", false, true, false, {6}, 100.0f},
        {"water, buff, cannot level", false, true, true, {}, 100.0f},
        {"dry, buff, can level", true, true, false, {6}, 110.0f},
        {"water, buff, can level", true, true, true, {}, 120.0f},
        {"water, no buff, can level", true, false, true, {}, 110.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller starts with empty stacks, so the tool's charge and the buff of the
        // previous case are gone. The flag has to be stored before startPlay() makes the tool.
        PropControlor::destroyInstance();
        userData().setBoolByTag("prop_lv2_actived", c.nextLevelFound);
        startPlay();
        if (c.withBuff) props().pushProp("double");
        world->inWater = c.inWater;
        world->digs.clear();
        props().touchBegin();
        props().touchEnd();
        EXPECT_EQ(world->digs, c.digs);
        EXPECT_EQ(tool()->getLife(), c.life);
    }
}

TEST_F(PropsTest, AnOutputKeepsTheTimerBeyondOneInterval) {
    startPlay();
    props().pushProp("lv2");  // "touch,hold", interval 0.3
    props().touchBegin();     // the touch's own stroke resets the timer
    ASSERT_TRUE(tool()->isHolding());
    // Updates the tool directly, past the controller. 0.35 s passes the 0.3 s interval once and
    // leaves 0.05; adding 0.15 gives 0.2 with no further output. A touch output, in contrast, sets
    // the timer to zero.
    tool()->update(0.35f);
    EXPECT_NEAR(tool()->getOutPutTimer(), 0.05f, 1e-6f);
    tool()->update(0.15f);
    EXPECT_NEAR(tool()->getOutPutTimer(), 0.2f, 1e-6f);
    tool()->outPut(PropOutPutType::OUTPUT_TOUCH);
    EXPECT_EQ(tool()->getOutPutTimer(), 0.0f);
    props().touchEnd();
    EXPECT_FALSE(tool()->isHolding());
}

TEST_F(PropsTest, AToolWithoutNextLevelKeepsItsLifeUnderTouchesAndWearsOutByTime) {
    startPlay();
    props().pushProp("lv2");  // life 20, drains 10 per second
    // Made after the pushes, so the single event expected below comes from the tool wearing out.
    EventCounter events({kToolChange});
    for (int i = 0; i < 5; ++i) {
        props().touchBegin();
        props().touchEnd();
    }
    EXPECT_EQ(tool()->getLife(), 20.0f);
    EXPECT_EQ(world->digs, std::vector<int>(5, 5));

    world->digs.clear();
    props().update(1.0f);
    EXPECT_EQ(tool()->getID(), "lv2");
    EXPECT_EQ(tool()->getLife(), 10.0f);
    // Kept because tool() returns the tool below once this one is popped.
    Prop* wornOut = tool();
    props().update(1.0f);
    // The stroke that broke the tool is carried on by the tool below it.
    EXPECT_EQ(tool()->getID(), "lv1");
    EXPECT_EQ(world->digs, std::vector<int>{3});
    EXPECT_EQ(events.take(), Events{kToolChange});
    EXPECT_EQ(roles().getLeftRole()->getArmature()->getArmatureName(), "ani_lv1_left");
    // Popped this frame, still valid until the frame ends.
    EXPECT_EQ(wornOut->getID(), "lv2");
    EXPECT_LE(wornOut->getLife(), 0.0f);
}

TEST_F(PropsTest, ChargingPastTheLevelUpLifeReplacesTheToolWithTheNextLevel) {
    userData().setBoolByTag("prop_lv2_actived", true);
    startPlay();
    EventCounter events({kToolChange, kBuffChange});
    // Four touches of 10 bring the life to 140, one touch short of the 150 that levels up.
    for (int touch = 1; touch <= 4; ++touch) {
        props().touchBegin();
        props().touchEnd();
        EXPECT_EQ(tool()->getID(), "lv1");
        EXPECT_EQ(tool()->getLife(), 100.0f + 10.0f * static_cast<float>(touch));
    }
    Prop* lv1 = tool();
    props().touchBegin();  // 150 = lifeTop + updateLife
    EXPECT_EQ(tool()->getID(), "lv2");
    // The old tool stays in the stack under the new one, with its charge taken back to lifeTop, so
    // falling back to it does not start from an overcharge.
    EXPECT_EQ(lv1->getLife(), 100.0f);
    EXPECT_EQ(props().getContainer("base")->size(), 2u);
    EXPECT_EQ(events.take(), Events{kToolChange});
    EXPECT_EQ(std::count(sound->effects.begin(), sound->effects.end(), "levelUp"), 1);
    EXPECT_EQ(roles().getRightRole()->getArmature()->getArmatureName(), "ani_lv2_right");
    // The held touch reaches the new tool: "lv2" holds.
    EXPECT_TRUE(tool()->isHolding());
}

TEST_F(PropsTest, AnOverchargedToolDrainsFasterAndFallsBackWhenItsClockRunsOut) {
    struct Case {
        const char* id;
        const char* currentAfter;
        float lifeAfter;
    };
    // "lv1" falls back to lifeTop; any other tool is dropped.
    for (const auto& c : std::vector<Case>{{"lv1", "lv1", 100.0f}, {"lv2", "lv1", 0.0f}}) {
        SCOPED_TRACE(c.id);
        PropControlor::destroyInstance();
        // Gives "lv2" the same charging numbers as "lv1", so one set of expectations serves both.
        // With timeConsume at 0, only the overcharge drain lowers its life.
        setPropString("lv2", "updateProp", "lv1");
        setPropInt("lv2", "lifeTop", 100);
        setPropNumber("lv2", "timeConsume", 0);
        setPropInt("lv2", "updateLife", 50);
        setPropNumber("lv2", "updateConsume", 5);
        setPropNumber("lv2", "resetTimeLimit", 3);
        userData().setBoolByTag("prop_lv1_actived", true);
        userData().setBoolByTag("prop_lv2_actived", true);
        startPlay();
        if (std::string(c.id) == "lv2") props().pushProp("lv2");
        Prop* charged = tool();
        // A reference of its own keeps the tool alive after the stack drops it, so its final life
        // can still be read.
        const engine::RefPtr<Prop> keep(charged);
        props().touchBegin();
        props().touchEnd();
        props().touchBegin();
        props().touchEnd();
        // Two touches of 10 on a lifeTop of 100; above lifeTop the tool counts as overcharged and
        // its clock runs.
        ASSERT_EQ(charged->getLife(), 120.0f);
        props().update(1.0f);
        EXPECT_EQ(charged->getLife(), 115.0f);  // updateConsume 5 per second
        EXPECT_EQ(charged->getOverTime(), 1.0f);
        props().update(1.0f);
        props().update(1.0f);  // overTime 3 = resetTimeLimit
        EXPECT_EQ(tool()->getID(), c.currentAfter);
        EXPECT_EQ(charged->getLife(), c.lifeAfter);
    }
}

TEST_F(PropsTest, FindingTheNextLevelUnlocksChargingAfterATenthOfASecond) {
    startPlay();
    ASSERT_FALSE(tool()->getNextPropActived());
    // Only the event is sent; the stored flag stays unset. The delay runs on the host's frames,
    // not on props().update().
    sendEventByName("prop_lv2_actived");
    host.stepSeconds(0.05f);
    EXPECT_FALSE(tool()->getNextPropActived());
    host.stepSeconds(0.1f);
    EXPECT_TRUE(tool()->getNextPropActived());
}

TEST_F(PropsTest, BuffsQueueAndTheNextBecomesCurrentWhenTheFirstRunsOut) {
    startPlay();
    EventCounter events({kToolChange, kBuffChange});
    props().pushProp("double");  // 50 life, 10 per second
    props().pushProp("drill");
    EXPECT_EQ(events.take(), (Events{kBuffChange, kBuffChange}));
    EXPECT_EQ(buff()->getID(), "double");
    EXPECT_EQ(props().getBuffAttackNum(), 2);
    // 50 life at 10 per second lasts five updates: after four, 10 are left, and the fifth empties
    // the buff. "drill" then becomes current with a factor of 1.
    for (int second = 0; second < 4; ++second) props().update(1.0f);
    EXPECT_EQ(buff()->getID(), "double");
    EXPECT_TRUE(events.take().empty());
    props().update(1.0f);
    EXPECT_EQ(buff()->getID(), "drill");
    EXPECT_EQ(props().getBuffAttackNum(), 1);
    EXPECT_EQ(events.take(), Events{kBuffChange});
}

TEST_F(PropsTest, AnAutomaticBuffMakesTheToolStrikeAndKeepsTheTouchesForItself) {
    startPlay();
    props().pushProp("drill");  // "auto", "touch", every 0.5 s
    props().touchBegin();
    props().touchEnd();
    EXPECT_TRUE(world->digs.empty());
    // Five frames make 1.25 s: two outputs, with 0.25 s left in the timer.
    for (int frame = 0; frame < 5; ++frame) props().update(0.25f);
    // Outputs at 0.5, 1.0 s: the tool strikes with its attack times the buff's.
    EXPECT_EQ(world->digs, (std::vector<int>{3, 3}));
    EXPECT_NEAR(buff()->getOutPutTimer(), 0.25f, 1e-6f);
}

TEST_F(PropsTest, ABuffWithoutOutputLetsTheTouchReachTheTool) {
    startPlay();
    props().pushProp("double");
    props().touchBegin();
    EXPECT_EQ(world->digs, std::vector<int>{6});
}

TEST_F(PropsTest, WhileLockedTouchesAndFramesAreIgnoredButTouchEndStillReleases) {
    startPlay();
    props().pushProp("lv2");
    props().touchBegin();
    ASSERT_TRUE(tool()->isHolding());
    // Removes the stroke of the touch made before locking.
    world->digs.clear();
    props().setLocked(true);
    props().touchBegin();
    props().update(1.0f);
    EXPECT_TRUE(world->digs.empty());
    EXPECT_EQ(tool()->getLife(), 20.0f);
    // The release has to get through the lock, or the tool would still be holding after it is
    // lifted.
    props().touchEnd();
    EXPECT_FALSE(tool()->isHolding());
    EXPECT_FALSE(props().getTouching());
}

TEST_F(PropsTest, InWaterTheToolSinksTheDiggerEverySwimInterval) {
    startPlay();  // swimInterval 2 s
    world->inWater = true;
    // 100 units per 2 s swim interval is 50 a second, so half a second sinks 25.
    props().update(0.5f);
    EXPECT_EQ(world->digs, std::vector<int>{25});
    // While the roles drop, swimming adds no stroke, so the list keeps its one entry.
    roles().startDrop(false);
    props().update(0.5f);
    EXPECT_EQ(world->digs, std::vector<int>{25});
}

TEST_F(PropsTest, SwimmingSinksTheSameAtAnyFrameRate) {
    for (const int framesPerSecond : {30, 60, 90, 120}) {
        SCOPED_TRACE(framesPerSecond);
        // The fixture is run down and set up by hand to give every frame rate a new world,
        // controller and scene; the framework's own TearDown then clears up after the last one.
        TearDown();
        SetUp();
        startPlay();  // swimInterval 2 s: 100 dig units every 2 s, 50 a second
        world->inWater = true;
        const float frame = 1.0f / static_cast<float>(framesPerSecond);
        // Strokes are whole units, so the fraction must be carried between frames. At 120 frames a
        // second one frame is worth about 0.42 units; cut to an integer each time, the digger
        // would never sink.
        int sunk = 0;
        for (int i = 0; i < 4 * framesPerSecond; ++i) {
            props().update(frame);
            for (const int units : world->digs) sunk += units;
            world->digs.clear();
        }
        // Four seconds of frames: 200 units, give or take the fraction still carried.
        EXPECT_GE(sunk, 199);
        EXPECT_LE(sunk, 200);
    }
}

TEST_F(PropsTest, ReplacingTheToolKeepsLv1AtTheBottom) {
    startPlay();
    props().replaceBaseProp("lv2");
    // Repeating the call must not grow the stack: "lv2" still sits once on top of "lv1".
    props().replaceBaseProp("lv2");
    const auto& stack = props().getContainer("base")->getProps();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0]->getID(), "lv1");
    EXPECT_EQ(stack[1]->getID(), "lv2");
}

}  // namespace

/*
 * Checks that the bomb controller can be rebuilt from two stored integers, the use total
 * "bombUseNum" and the cooldown deadline "bombCoolDownTime". A test calls useBomb or writes those
 * numbers itself; restart() then drops the controller while the user data stays, and the next
 * bombs() call builds a new one from them. Time comes from a manual clock, so a wait can be worked
 * out by hand as deadline minus clock. When the clock moves under a living controller, update()
 * has to run before the cooldown is read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Clock.h"
#include "tests/game/props/PropsTestSupport.h"

namespace {

using props_test::PropsTest;

class BombControlorTest : public PropsTest {
protected:
    static BombControlor& bombs() { return *BombControlor::getInstance(); }
    // What the next start of the app rebuilds from the stored numbers.
    static void restart() { BombControlor::destroyInstance(); }

    engine::ManualWallClock clock{1000.0};
};

TEST_F(BombControlorTest, AFreshInstallOwnsTheFirstKindAndItIsReady) {
    ASSERT_NE(bombs().getCurrentBomb(), nullptr);
    EXPECT_EQ(bombs().getCurrentBomb()->getID(), "lv1");
    EXPECT_EQ(bombs().getCurrentBomb()->getDepth(), 30);
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTimeMax(), 90.0f);
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), 0.0f);
    EXPECT_EQ(bombs().getTotalUseNum(), 0);
    EXPECT_FALSE(bombs().getIsUsingBomb());
    EXPECT_EQ(bombs().getNextBomb()->getID(), "lv2");
}

// lv1 (3 uses) → lv2 (3 uses) → lv3 (last).
TEST_F(BombControlorTest, ARestartRebuildsKindsAndUseCountsFromTheTotal) {
    struct Case {
        int totalUses;
        const char* current;
        int lv1Uses;
        int lv2Uses;
        int lv3Uses;
    };
    // lv1 and lv2 take three uses apiece, so 5 splits into 3 and 2, while 6 fills lv2 and makes
    // lv3 current with no use yet. lv3 takes whatever is left: 9 - 6 = 3.
    const std::vector<Case> cases = {
        {0, "lv1", 0, 0, 0}, {2, "lv1", 2, 0, 0}, {3, "lv2", 3, 0, 0},
        {5, "lv2", 3, 2, 0}, {6, "lv3", 3, 3, 0}, {9, "lv3", 3, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.totalUses);
        userData().setIntByTag("bombUseNum", c.totalUses);
        restart();
        EXPECT_EQ(bombs().getTotalUseNum(), c.totalUses);
        EXPECT_EQ(bombs().getCurrentBomb()->getID(), c.current);
        EXPECT_EQ(bombs().getBomb("lv1")->getUseNum(), c.lv1Uses);
        EXPECT_EQ(bombs().getBomb("lv2")->getUseNum(), c.lv2Uses);
        EXPECT_EQ(bombs().getBomb("lv3")->getUseNum(), c.lv3Uses);
        // Replaying the history writes nothing.
        EXPECT_EQ(userData().getIntByTag("bombUseNum", -1), c.totalUses);
    }
}

TEST_F(BombControlorTest, TheCooldownIsTheStoredDeadlineMinusTheWallClock) {
    bombs().useBomb(false);
    EXPECT_EQ(userData().getIntByTag("bombUseNum", 0), 1);
    EXPECT_EQ(userData().getIntByTag("bombCoolDownTime", 0), 1090);
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), 90.0f);

    // The clock counts in whole seconds: at 1030.4 the wait is 1090 - 1030 = 60, not 59.6. The
    // step below zero has to come last, because it ends the refreshing.
    struct Step {
        double clockSeconds;
        float coolTime;
    };
    // The device clock set back makes the wait longer by as much.
    for (const auto& step :
         std::vector<Step>{{1030.4, 60.0f}, {1020.0, 70.0f}, {1089.0, 1.0f}, {1095.0, -5.0f}}) {
        clock.set(step.clockSeconds);
        bombs().update(0.0f);
        EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), step.coolTime) << step.clockSeconds;
    }
    // Ready: no longer refreshed.
    clock.set(1000.0);
    // Deadline minus clock would be 90 again here, but a bomb that became ready stays ready.
    bombs().update(0.0f);
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), -5.0f);
}

TEST_F(BombControlorTest, AClockSetFarBackNeverMakesTheWaitLongerThanAFullCooldown) {
    struct Case {
        const char* title;
        std::int32_t storedDeadline;
        double clockSeconds;
        float coolTime;
        std::int32_t deadlineAfter;
    };
    // With the clock at 1090 - 86400 = -85310 the plain wait would be 86400 s, so it is cut to 90
    // and the deadline moves to -85220. The smallest deadline minus 1000 does not fit in 32 bits,
    // hence the 64-bit sum; it lies in the past and is left as stored.
    const std::vector<Case> cases = {
        {"the clock a day back after a use", 1090, 1090.0 - 86400.0, 90.0f, 1090 - 86400 + 90},
        {"a deadline at the end of time", std::numeric_limits<std::int32_t>::max(), 1000.0, 90.0f, 1090},
        {"a deadline at the start of time", std::numeric_limits<std::int32_t>::min(), 1000.0,
         static_cast<float>(std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1000),
         std::numeric_limits<std::int32_t>::min()},
        {"within a full cooldown nothing changes", 1050, 1000.0, 50.0f, 1050},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        clock.set(c.clockSeconds);
        userData().setIntByTag("bombUseNum", 1);
        userData().setIntByTag("bombCoolDownTime", c.storedDeadline);
        restart();
        EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), c.coolTime);
        // The corrected deadline is stored by the rebuild itself, before any update().
        EXPECT_EQ(userData().getIntByTag("bombCoolDownTime", 0), c.deadlineAfter);
    }
    // From there the wait runs down with the clock as usual.
    clock.set(1000.0 - 86400.0);
    userData().setIntByTag("bombUseNum", 1);
    // The clock stands at -85400, so the wait is cut to 90 and the deadline becomes -85310; 60 s
    // later 30 s are left.
    userData().setIntByTag("bombCoolDownTime", 5000);
    restart();
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), 90.0f);
    clock.set(1000.0 - 86400.0 + 60.0);
    bombs().update(0.0f);
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), 30.0f);
}

TEST_F(BombControlorTest, TheCooldownRunsOnWhileTheAppIsClosed) {
    bombs().useBomb(false);
    clock.set(1050.0);
    restart();
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), 40.0f);
    clock.set(5000.0);
    restart();
    EXPECT_LE(bombs().getCurrentBomb()->getCoolTime(), 0.0f);
}

TEST_F(BombControlorTest, TheUseThatUpgradesKeepsTheCooldownOfTheKindUsed) {
    // The clock stands still, yet all three uses count: useBomb does not wait for the cooldown.
    // The third makes lv2 current while lv1's 90 s still run; only the next use brings lv2's own
    // 60 s.
    for (int use = 0; use < 3; ++use) bombs().useBomb(false);
    EXPECT_EQ(bombs().getCurrentBomb()->getID(), "lv2");
    EXPECT_EQ(userData().getIntByTag("bombCoolDownTime", 0), 1090);
    EXPECT_EQ(bombs().getCurrentBomb()->getCoolTime(), 90.0f);
    bombs().useBomb(false);
    EXPECT_EQ(userData().getIntByTag("bombCoolDownTime", 0), 1060);
}

TEST_F(BombControlorTest, TheLastKindIsNeverReplaced) {
    userData().setIntByTag("bombUseNum", 6);
    restart();
    ASSERT_EQ(bombs().getCurrentBomb()->getID(), "lv3");
    EXPECT_EQ(bombs().getNextBomb(), nullptr);
    // The count of the last kind goes on past three: 6 stored uses and 4 new ones make 10.
    for (int use = 0; use < 4; ++use) bombs().useBomb(false);
    EXPECT_EQ(bombs().getCurrentBomb()->getID(), "lv3");
    EXPECT_EQ(bombs().getCurrentBomb()->getUseNum(), 4);
    EXPECT_EQ(bombs().getTotalUseNum(), 10);
}

}  // namespace

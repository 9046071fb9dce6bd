#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "apps/quarrow-sim/BotProfile.h"

namespace sim {
namespace {

TEST(BotProfile, KindsAreKnownByTheirNamesOnly) {
    for (const PlayerKind kind : {PlayerKind::Steady, PlayerKind::Casual, PlayerKind::Idle})
        EXPECT_EQ(playerKindNamed(playerKindName(kind)), kind);
    for (const char* word : {"", "Steady", "lazy", "casual "}) EXPECT_FALSE(playerKindNamed(word)) << word;
}

TEST(BotProfile, TheSteadyPlayerNeverRestsNorLeaves) {
    const PlayerProfile steady = PlayerProfile::of(PlayerKind::Steady, 4.5);
    EXPECT_DOUBLE_EQ(steady.rate.low, 4.5);
    EXPECT_DOUBLE_EQ(steady.rate.high, 4.5);
    EXPECT_FALSE(steady.pauses());
    EXPECT_TRUE(steady.sitsOnce());
    EXPECT_EQ(steady.backKeyChance, 0.0);
    // Only the steady player takes the rate of --bot.
    EXPECT_DOUBLE_EQ(PlayerProfile::of(PlayerKind::Casual, 4.5).rate.low, PlayerProfile::casual().rate.low);
}

TEST(BotProfile, TheDiceStayInTheirSpanAndFollowTheSeed) {
    const Span span{2.0, 4.0};
    PlayerDice dice(7);
    PlayerDice same(7);
    PlayerDice other(8);
    std::vector<double> throws;
    bool differs = false;
    double low = span.high;
    double high = span.low;
    for (int i = 0; i < 2000; ++i) {
        const double value = dice.in(span);
        EXPECT_EQ(value, same.in(span));
        differs = differs || value != other.in(span);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_TRUE(differs);
    EXPECT_GE(low, span.low);
    EXPECT_LT(high, span.high);
    // The throws spread over the span, not into one corner of it.
    EXPECT_LT(low, 2.1);
    EXPECT_GT(high, 3.9);
    // A fixed value costs no throw: the next throw is the one the other dice make first.
    PlayerDice fixed(7);
    EXPECT_EQ(fixed.in({3.0, 3.0}), 3.0);
    EXPECT_FALSE(fixed.chance(0.0));
    EXPECT_EQ(fixed.in(span), PlayerDice(7).in(span));
}

TEST(BotProfile, ChancesComeAsOftenAsAsked) {
    PlayerDice dice(3);
    int yes = 0;
    for (int i = 0; i < 10000; ++i) yes += dice.chance(0.15) ? 1 : 0;
    EXPECT_NEAR(yes / 10000.0, 0.15, 0.02);
    EXPECT_TRUE(dice.chance(1.0));
}

}  // namespace
}  // namespace sim

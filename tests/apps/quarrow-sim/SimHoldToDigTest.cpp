// Holding the finger down digs on its own with the shipped first tool, steadily and slower than
// fast tapping. Played through the quarrow-sim program on the shipped game.
#include <gtest/gtest.h>

#include <string>

#include "apps/quarrow-sim/SimRun.h"

namespace sim {
namespace {

constexpr const char* kOpenTheGame = "wait 1\ntap\nwait 2\nstate\n";

struct Dug {
    double before = 0.0;
    double after = 0.0;
    std::string tool;
};

Dug digFor(const std::string& input) {
    const SimRun run =
        runSim(std::string(kOpenTheGame) + input + "state\n", {"--resources", QUARROW_SIM_ASSETS});
    const auto states = run.ofType("state");
    EXPECT_EQ(states.size(), 2u) << run.text();
    if (states.size() != 2u) return {};
    return {(*states[0])["map"]["digPosition"].GetDouble(), (*states[1])["map"]["digPosition"].GetDouble(),
            (*states[1])["tool"]["id"].GetString()};
}

TEST(SimHoldToDig, HoldingDigsSteadilyButFastTappingDigsDeeper) {
    const Dug oneSecond = digFor("hold 1\n");
    const Dug threeSeconds = digFor("hold 3\n");
    const Dug tapped = digFor("taps 30 10\n");
    const Dug touched = digFor("tap\nwait 3\n");

    EXPECT_EQ(oneSecond.before, 0.0);
    // A single tap digs one stroke and nothing follows it.
    const double stroke = touched.after - touched.before;
    ASSERT_GT(stroke, 0.0);
    // The hold strokes come at a steady rate: three seconds dig about three times one second.
    const double perSecond = (threeSeconds.after - oneSecond.after) / 2.0;
    EXPECT_GT(oneSecond.after, stroke);
    EXPECT_NEAR(threeSeconds.after - threeSeconds.before, stroke + 3.0 * perSecond, stroke);
    EXPECT_GT(perSecond, 0.0);
    // Tapping ten times a second for the same three seconds still pays.
    EXPECT_GT(tapped.after - tapped.before, threeSeconds.after - threeSeconds.before);
    // Held strokes charge no tool: the player still holds the first one.
    EXPECT_EQ(threeSeconds.tool, "lv1");
}

}  // namespace
}  // namespace sim

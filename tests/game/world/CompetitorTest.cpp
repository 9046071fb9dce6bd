/*
 * Tests the rival digger at two levels: OverStepAI alone, which decides when and how far it jumps,
 * and the map, which places it, retires it and reports it through events. The random generator
 * gets a fixed seed before each test so that draws repeat. In the map tests initNPC comes first
 * and updateNPC then advances the pauses and the jumps by the time it is given.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/world/OverStepAI.h"
#include "tests/game/world/WorldTestSupport.h"

namespace {

using world_test::WorldTest;

class CompetitorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        srand48(424242);  // the app never seeds; the tests do, to be repeatable
        map();
        mapView->setPositionY(game().getDigLineY());
    }
    // The competitor is an ordinary map item found through its cursor; a position of -1 means that
    // none is on the map.
    int npcPosition() { return map().getItem(map().getCursor("npc")).position; }
};

TEST_F(CompetitorTest, ProfilesAreChosenByWeight) {
    OverStepAI* ai = OverStepAI::getInstance();
    ai->changeNPC("steady");
    std::map<int, int> picks;
    for (int i = 0; i < 4000; ++i) {
        ai->changeAction();
        ++picks[ai->getSpeedUp()];
    }
    ASSERT_EQ(picks.size(), 2u);
    // The profiles with speeds 2 and 9 should be drawn about 3 to 1, near 3000 and 1000 of the
    // 4000 draws. The bounds leave room for chance. The size is asserted first because indexing
    // the map would add a missing speed with a count of 0.
    const double ratio = static_cast<double>(picks[2]) / picks[9];
    EXPECT_GT(ratio, 2.6);
    EXPECT_LT(ratio, 3.4);
}

TEST_F(CompetitorTest, StepJumpsEveryRateIntervalByTheProfilesSpeed) {
    OverStepAI* ai = OverStepAI::getInstance();
    ai->changeNPC("steady");
    const float frame = 1.0f / 60.0f;
    float sinceJump = 0.0f;
    int jumps = 0;
    bool profileChanged = true;
    // Thirty seconds of frames, long enough to pass through several jumps and to notice profile
    // changes on the way.
    for (int i = 0; i < 60 * 30; ++i) {
        // The action time is compared across the step: a rise means that a new profile was taken
        // during it.
        const float actionTimeBefore = ai->getActionTime();
        const float advance = ai->step(frame);
        // A new profile restarts the jump timer.
        if (ai->getActionTime() > actionTimeBefore) {
            profileChanged = true;
            sinceJump = 0.0f;
        }
        sinceJump += frame;
        if (advance == 0.0f) continue;
        ++jumps;
        // Equal bounds advance by exactly that much.
        EXPECT_TRUE(advance == 2.0f || advance == 9.0f) << advance;
        // Reads the flag and clears it in one go. The first jump after a profile change is left
        // out of the interval check, because its timer did not start at the previous jump.
        if (!std::exchange(profileChanged, false)) {
            EXPECT_GE(sinceJump, 0.5f - frame);
            EXPECT_LE(sinceJump, 1.5f + frame);
        }
        sinceJump = 0.0f;
    }
    // Intervals of 0.5 to 1.5 s allow between 30 / 1.5 = 20 and 30 / 0.5 = 60 jumps, and one more
    // is granted at the edge.
    EXPECT_GE(jumps, 20);
    EXPECT_LE(jumps, 61);

    ai->changeNPC("sprinter");
    for (int i = 0; i < 600; ++i) {
        const float advance = ai->step(frame);
        if (advance != 0.0f) {
            // With unequal bounds the advance is drawn from a range that includes 20 and leaves
            // out 30.
            EXPECT_GE(advance, 20.0f);
            EXPECT_LT(advance, 30.0f);
        }
    }
}

TEST_F(CompetitorTest, ChangeNpcPicksANameAndAnnouncesIt) {
    listen({"change NPC name"});
    // An empty id leaves the choice of competitor to the AI, so either known id is accepted below.
    OverStepAI::getInstance()->changeNPC("");
    const std::string name = OverStepAI::getInstance()->getCurrentNPCName();
    // A search that may only match at index 0, which makes it a test for the prefix.
    EXPECT_EQ(name.rfind("Digger", 0), 0u);
    const std::string id = OverStepAI::getInstance()->getNpcId();
    EXPECT_TRUE(id == "steady" || id == "sprinter");
    EXPECT_EQ(events, std::vector<std::string>{"change NPC name"});
}

TEST_F(CompetitorTest, NothingHappensNearTheSurface) {
    listen({"update NPC distance", "show over step view", "hide over step view", "break over step line"});
    map().setMapPositionWithDebug(3.0f, true);
    map().initNPC();
    // Ten seconds of updates at a depth of 3 m must not send a single one of the events listened
    // for.
    for (int i = 0; i < 100; ++i) map().updateNPC(0.1f);
    EXPECT_TRUE(events.empty());
}

TEST_F(CompetitorTest, TheFirstCompetitorUsesTheFirstAppearanceThenPausesWhenOvertaken) {
    listen({"update NPC distance", "break over step line"});
    map().setMapPositionWithDebug(10.0f, true);
    map().initNPC();  // far ahead: retired at once, without a pause before the first
    EXPECT_EQ(npcPosition(), -1);
    EXPECT_FLOAT_EQ(map().getNpcWaitTime(), 0.0f);
    // With no pause to wait out, one short update is enough to place the first competitor at 40,
    // which is 30 m below the player, and to store that it has appeared.
    map().updateNPC(0.016f);
    EXPECT_EQ(npcPosition(), 40);
    EXPECT_EQ(OverStepAI::getInstance()->getNpcId(), "steady");
    EXPECT_TRUE(UserData::getInstance()->getBoolByTag("firstNPC", false));
    EXPECT_FLOAT_EQ(map().getDistanceToNPC(), 30.0f);

    // The player digs past it until it is above the top of the screen.
    const float top = map().getScreenTopMapPosition();
    // The top of the screen moves along with the player. Adding 40 - top and one more metre puts
    // it at 41, just past the competitor at 40.
    map().setMapPositionWithDebug(10.0f + (40.0f - top) + 1.0f, true);
    EXPECT_LT(map().getDistanceToNPC(), 0.0f);
    events.clear();
    map().updateNPC(0.016f);
    EXPECT_EQ(events, std::vector<std::string>{"break over step line"});
    EXPECT_EQ(npcPosition(), -1);
    EXPECT_GE(map().getNpcWaitTime(), 10.0f);
    EXPECT_LE(map().getNpcWaitTime(), 20.0f);

    // During the pause nothing moves; afterwards a random competitor starts 300 to 699 m below.
    const float wait = map().getNpcWaitTime();
    // Stops half a second before the end of the pause; the next update crosses it, and the short
    // one after that gives the newcomer a step to be placed in.
    map().updateNPC(wait - 0.5f);
    EXPECT_EQ(npcPosition(), -1);
    map().updateNPC(1.0f);
    map().updateNPC(0.016f);
    const float distance = map().getDistanceToNPC();
    // The competitor's position is a whole number while the player's may have a fraction, so the
    // distance can be slightly under 300.
    EXPECT_GE(distance, 299.0f);
    EXPECT_LT(distance, 700.0f);
}

TEST_F(CompetitorTest, ACompetitorTooFarAheadRetiresWithoutTheBanner) {
    // With the first appearance marked as used, the normal rule applies: the retirement inside
    // initNPC starts a pause of 10 to 20 s instead of none.
    UserData::getInstance()->setBoolByTag("firstNPC", true);
    listen({"break over step line", "hide over step view", "show over step view"});
    map().setMapPositionWithDebug(10.0f, true);
    map().initNPC();
    EXPECT_EQ(npcPosition(), -1);
    EXPECT_GE(map().getNpcWaitTime(), 10.0f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "break over step line"), 0);
    // Either view event follows every processed step.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(CompetitorTest, TheMarkerViewFollowsTheCompetitor) {
    const int npc = map().getCursor("npc");
    engine::Node* marker = engine::Node::create();
    // The map finds the view by the item's index as its tag, so a plain node in the effect layer
    // is enough to act as the marker.
    marker->setTag(npc);
    map().getLayer("effect")->addChild(marker);
    map().setMapPositionWithDebug(10.0f, true);
    map().initNPC();
    map().updateNPC(0.016f);
    EXPECT_FLOAT_EQ(marker->getPositionY(), map().getViewPositionFromMap(40.0f));
}

}  // namespace

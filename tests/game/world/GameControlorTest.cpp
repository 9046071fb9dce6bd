/*
 * Drives the game controller frame by frame and checks what it does to the camera, the map, the
 * props and the sound. Some tests call update directly with a chosen time, others step the host so
 * that scheduled sequences run, and the fall test does both. The map view starts on the dig line,
 * and the camera checks measure its distance from there. Longer sequences are read from the
 * recorded events and the sound trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/world/WorldTestSupport.h"

namespace {

using world_test::WorldTest;

class GameControlorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        map();
        mapView->setPositionY(game().getDigLineY());
    }
    float digLine() { return game().getDigLineY(); }
};

TEST_F(GameControlorTest, DigLineIsAShareOfTheWindowHeight) {
    EXPECT_FLOAT_EQ(digLine(), 0.3f * engine::Director::getInstance()->getWinSize().height);
}

// The controller may be made before the app has set the design size (a save at start-up).
TEST_F(GameControlorTest, DigLineFollowsAWindowSizedAfterTheControllerWasMade) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size before = director->getWinSize();
    director->setDesignResolutionSize(before.width, 2.0f * before.height);
    // The dig line is read again after the resize and must follow, so its value cannot be fixed
    // when the controller is made.
    EXPECT_FLOAT_EQ(digLine(), 0.3f * 2.0f * before.height);
    // The director is shared with the other tests, so the old size has to be put back.
    director->setDesignResolutionSize(before.width, before.height);
    EXPECT_FLOAT_EQ(digLine(), 0.3f * before.height);
}

TEST_F(GameControlorTest, StandingStillTheCameraEasesBackToTheDigLine) {
    mapView->setPositionY(digLine() - 100.0f);
    game().update(0.05f);
    // Two updates of 0.05 s are needed to complete a speed sample; the gap is measured after that,
    // when the speed is known to be 0.
    game().update(0.05f);  // the sample: no motion, speed 0
    EXPECT_FLOAT_EQ(game().getDigSpeed(), 0.0f);
    const float gap = digLine() - mapView->getPositionY();
    game().update(0.05f);
    // One update closes 1.2 % of the gap, however long the frame is: 100 pixels would become 98.8.
    // The scale follows the gap that is left, 0.0005 per pixel, which would make it 0.9506.
    EXPECT_NEAR(digLine() - mapView->getPositionY(), gap * (1.0f - 0.012f), 1e-3);
    EXPECT_NEAR(mapView->getScale(), 1.0f - gap * (1.0f - 0.012f) * 0.0005f, 1e-5);
    for (int frame = 0; frame < 3000; ++frame) game().update(0.016f);
    // Float steps of 1.2 % stall within a few thousandths of a pixel.
    EXPECT_NEAR(mapView->getPositionY(), digLine(), 1e-2);
    EXPECT_NEAR(mapView->getScale(), 1.0f, 1e-5);
}

TEST_F(GameControlorTest, SpeedIsSampledAndLimited) {
    struct Case {
        float jump;
        float sample;
        float speed;
    };
    for (const auto& c :
         std::vector<Case>{{30.0f, 0.09f, 100.0f}, {4.5f, 0.09f, 50.0f}, {0.0f, 0.09f, 0.0f}}) {
        SCOPED_TRACE(c.jump);
        TearDown();
        SetUp();
        map().setMapPositionWithDebug(10.0f, true);
        // Takes the starting position as the first sample. Without it the jump from 0 to 10 m
        // would count as speed.
        game().update(0.0f);  // the first frame takes its own sample: no spike
        EXPECT_FLOAT_EQ(game().getDigSpeed(), 0.0f);
        map().setMapPositionWithDebug(10.0f + c.jump, true);
        game().update(c.sample);
        // The speed is distance over sample time: 4.5 m in 0.09 s is 50 m/s. 30 m in the same time
        // would be 333 and is held at 100.
        EXPECT_NEAR(game().getDigSpeed(), c.speed, 1e-3);
        // The camera sinks towards 2 pixels per m/s below the dig line.
        EXPECT_NEAR(mapView->getPositionY(), digLine() - 2.0f * c.speed * 0.012f, 1e-3);
    }
}

TEST_F(GameControlorTest, HittingARockZoomsInAndBreakingItRelaxes) {
    map().setMapPositionWithDebug(50.0f, true);
    map().dig(30);
    map().dig(30);  // life 40 of 100
    game().update(0.016f);
    // The zoom comes from the life lost, here 60 of 100, and is added to the normal scale of 1.
    EXPECT_NEAR(game().getRockZoom(), 0.12f, 1e-6);
    EXPECT_NEAR(mapView->getScale(), 1.12f, 1e-4);

    map().dig(30);
    map().dig(30);  // broken: life below 0, still inside the rock until the fall moves
    game().update(0.1f);
    // A broken rock no longer holds the zoom, which drains with time: 0.04 in this 0.1 s.
    EXPECT_NEAR(game().getRockZoom(), 0.12f - 0.04f, 1e-6);

    map().setMapPositionWithDebug(55.0f, true);
    map().dig(10);  // a stroke below the rock finds no rock
    game().update(0.016f);
    // Draining alone would take far less than the remaining 0.08 in 0.016 s, so a stroke that
    // finds no rock has to clear the zoom at once.
    EXPECT_FLOAT_EQ(game().getRockZoom(), 0.0f);
}

TEST_F(GameControlorTest, TheEndOfTheMapShowsTheFinalSceneOnce) {
    listen({"show final scene"});
    map().setMapPosition(199.0f);
    game().update(0.016f);
    EXPECT_TRUE(events.empty());
    map().setMapPosition(400.0f);
    // Several updates past the end must still give one event; the controller pauses itself and
    // locks the props when it shows the scene.
    for (int frame = 0; frame < 5; ++frame) game().update(0.016f);
    EXPECT_EQ(events, std::vector<std::string>{"show final scene"});
    EXPECT_TRUE(game().getPauseUpdate());
    EXPECT_TRUE(PropControlor::getInstance()->getLocked());
}

TEST_F(GameControlorTest, AFallThatReachesTheBottomEndsWithTheFinalScene) {
    struct Case {
        const char* title;
        // Kept as a function because each case needs the new world that SetUp makes first.
        std::function<void()> startFall;
    };
    const std::vector<Case> cases = {
        {"a bomb from 170 m",
         [&] {
             // The bomb goes 40 m, so from 170 it would land at 210, beyond the end at 200.
             map().setMapPositionWithDebug(170.0f, true);
             map().setDigPosition(170.0f);
             game().useBomb();
         }},
        {"a rock broken at 196 m",
         [&] {
             // The existing map has to go before another description can take its place. This one
             // has a rock that starts at 196 and is 10 high, so the fall through it passes the end
             // at 200.
             MapControlor::destroyInstance();
             useMap(R"({"metterPixelLength": 10, "digLine": 0.3,
                 "layers": {"background": 1, "hole": 2, "cover": 3, "rock": 4, "effect": 5, "role": 7},
                 "mainType": {"mapItem": ["soil"], "rock": ["rock"]},
                 "minItems": ["0|200|soil|10|0|background|s.png||||1", "196|10|rock|1|0|rock|r.png||||1"]})");
             map().setMapPositionWithDebug(196.0f, true);
             map().setDigPosition(196.0f);
             map().dig(100);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TearDown();
        SetUp();
        events.clear();
        trace.clear();
        listen({"show final scene"});
        c.startFall();
        // Ends at the first event; the limit of 600 frames lets a case that never gets there fail
        // instead of hanging.
        for (int frame = 0; frame < 600 && events.empty(); ++frame) {
            // The controller is updated by hand, and the host step then runs the falls and timers
            // that the update does not cover.
            game().update(host.frameTime());
            host.step(1);
        }
        ASSERT_EQ(events, std::vector<std::string>{"show final scene"});
        // The fall is cut short by the end of the map, so the flags that a landing would clear
        // must be cleared here as well.
        EXPECT_FALSE(RoleControlor::getInstance()->isDropping());
        EXPECT_FALSE(BombControlor::getInstance()->getIsUsingBomb());
        // The bomb's wind loop (the only music here) is stopped, and nothing sounds afterwards.
        EXPECT_GE(countOf("music stop"), countOf("music:bomb_wind"));
        const std::size_t heard = trace.size();
        // Gives leftover timers time to fire; each sound that still comes is reported by name.
        host.step(120);
        for (std::size_t i = heard; i < trace.size(); ++i) ADD_FAILURE() << "after the end: " << trace[i];
        EXPECT_TRUE(PropControlor::getInstance()->getLocked());
    }
}

TEST_F(GameControlorTest, PausingFreezesTheWorldsSequences) {
    map().setMapPositionWithDebug(50.0f, true);
    // Four strokes of 30 break the rock of life 100 and start the fall.
    for (int stroke = 0; stroke < 4; ++stroke) map().dig(30);
    game().setPauseUpdate(true);
    host.step(10);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 50.0f);
    game().setPauseUpdate(false);
    host.step(10);
    // The same ten frames now complete the fall of 2 m, which shows that the pause, and not a lack
    // of time, held the map at 50 before.
    EXPECT_FLOAT_EQ(map().getMapPosition(), 52.0f);
}

TEST_F(GameControlorTest, TheCompetitorIsPlacedOnTheFirstFrameAndRacesEveryFrame) {
    listen({"update NPC distance", "change NPC name"});
    map().setMapPositionWithDebug(10.0f, true);
    // Placed far ahead and retired at once (no pause before the first), then on the map.
    game().update(0.016f);
    EXPECT_EQ(map().getItem(map().getCursor("npc")).position, 40);
    EXPECT_NE(std::find(events.begin(), events.end(), "change NPC name"), events.end());
    // 100 updates of 0.016 s make 1.6 s, a little more than the longest interval of 1.5 s between
    // two jumps.
    for (int frame = 0; frame < 100; ++frame) game().update(0.016f);
    EXPECT_GT(map().getItem(map().getCursor("npc")).position, 40);
}

TEST_F(GameControlorTest, TheBombSequenceFollowsItsTimings) {
    listen({"bombed item"});
    map().setMapPositionWithDebug(100.0f, true);
    map().setDigPosition(100.0f);
    const float frame = host.frameTime();
    game().useBomb();  // the first kind goes 40 m: from 100 into the rock at 128, out below the water
    EXPECT_FLOAT_EQ(map().getDigPosition(), 100.0f);  // nothing moves at the call
    EXPECT_TRUE(BombControlor::getInstance()->getIsUsingBomb());
    // Uses are counted at the call and not at the explosion, both in the controller and in the
    // stored user data.
    EXPECT_EQ(BombControlor::getInstance()->getTotalUseNum(), 1);
    EXPECT_TRUE(PropControlor::getInstance()->getLocked());
    EXPECT_EQ(UserData::getInstance()->getIntByTag("BombUseTimes", 0), 1);

    // Takes a wait from the current moment, not a time since the start; the comments beside the
    // calls give the running total.
    auto stepTo = [&](float seconds) { host.step(static_cast<int>(std::lround(seconds / frame))); };
    stepTo(1.15f);
    EXPECT_EQ(countOf("sound:bomb_ready"), 0u);
    stepTo(0.1f);
    EXPECT_EQ(countOf("sound:bomb_ready"), 1u);
    stepTo(1.4f);  // 2.65 s
    EXPECT_EQ(countOf("sound:bomb_explode"), 0u);
    stepTo(0.1f);  // 2.75 s
    EXPECT_EQ(countOf("sound:bomb_explode"), 1u);
    EXPECT_TRUE(events.empty());
    // The sound alone changes nothing: bombed items and the new dig position follow a moment
    // later.
    EXPECT_FLOAT_EQ(map().getDigPosition(), 100.0f);
    stepTo(0.3f);  // 3.05 s
    EXPECT_EQ(events, std::vector<std::string>{"bombed item"});
    // The dug depth jumps the whole 40 m at once, while the shown position stays behind and
    // catches up in the fall.
    EXPECT_FLOAT_EQ(map().getDigPosition(), 140.0f);
    EXPECT_EQ(countOf("music:bomb_wind"), 0u);
    stepTo(0.4f);  // 3.45 s: falling at 150 m/s
    EXPECT_EQ(countOf("music:bomb_wind"), 1u);
    EXPECT_GT(map().getMapPosition(), 100.0f);
    // At 150 m/s 10 m take 0.067 s, so being under 110 here means that the fall has only just
    // begun.
    EXPECT_LT(map().getMapPosition(), 110.0f);
    stepTo(0.2f);  // 3.65 s: 40 m take 0.267 s
    EXPECT_LT(map().getMapPosition(), 140.0f);
    EXPECT_EQ(countOf("sound:dropland"), 0u);
    stepTo(0.1f);
    // A fall that starts near 3.4 s and takes 0.267 s ends near 3.67 s, between the last check at
    // 3.65 s and this one at 3.75 s.
    EXPECT_FLOAT_EQ(map().getMapPosition(), 140.0f);
    EXPECT_FALSE(BombControlor::getInstance()->getIsUsingBomb());
    stepTo(1.0f);
    EXPECT_EQ(countOf("music stop"), 1u);
    EXPECT_EQ(countOf("sound:dropland"), 1u);
    // The use of the bomb ends with the landing; the lock on the props is checked only after the
    // wind has stopped and the landing sound has played.
    EXPECT_FALSE(PropControlor::getInstance()->getLocked());
}

}  // namespace

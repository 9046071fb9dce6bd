/*
 * Follows the blast animation of a bomb through time, from hidden node to removal. Armature
 * descriptions of different lengths are registered as text, a bomb is used, and the host is
 * stepped to fixed moments around the fuse, the explosion and the end of the movement. Sounds and
 * music are counted in the trace of the world fixture, which shows how far the bomb's own sequence
 * has come.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/RefPtr.h"
#include "tests/game/world/WorldTestSupport.h"

namespace {

using world_test::WorldTest;

constexpr const char* kEffectFile = "bomb-effect.ExportJson";

// The blast armature with one movement of `frames` frames at 60 frames a second.
std::string blastArmature(int frames, bool loop) {
    // The description has no sheets and its bone no displays, so no picture is needed; the length
    // and the loop flag are what the cases vary.
    return R"({ "frameRate": 60, "sheets": [], "armatures": [ { "name": "animat_vip_tx",
        "bones": [ { "name": "flash", "displays": [] } ],
        "movements": [ { "name": "blast", "duration": )" +
           std::to_string(frames) + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "bones": {} } ] } ] })";
}

class BombEffectTest : public WorldTest {
protected:
    // Can run several times within one test, so it also resets the trace and the frame count.
    void SetUp() override {
        WorldTest::SetUp();
        trace.clear();
        _stepped = 0;
        map().setMapPositionWithDebug(100.0f, true);
        map().setDigPosition(100.0f);
        mapView->setPositionY(game().getDigLineY());
    }
    void TearDown() override {
        // The armature manager outlives the world. A description left in it would be found by the
        // case that needs there to be none.
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kEffectFile);
        WorldTest::TearDown();
    }
    // Takes a time since SetUp, not a duration, and must not go backwards. Rounding the total
    // instead of each wait keeps errors from adding up: with frames of 1/60 s, 1.15 s is frame 69
    // and 1.25 s is frame 75, so the second call steps 6.
    void stepTo(float seconds) {
        const int frame = static_cast<int>(std::lround(seconds / host.frameTime()));
        host.step(frame - _stepped);
        _stepped = frame;
    }

private:
    int _stepped = 0;
};

TEST_F(BombEffectTest, TheBlastShowsAfterTheFuseAndLeavesWhenItsMovementEnds) {
    struct Case {
        const char* what;
        int frames;  // 0: no armature description at all
        bool loop;
        bool thereAt3s;
        std::size_t explodeSounds;
    };
    const std::vector<Case> cases{
        {"ends after the explosion", 120, false, true, 1},  // 1.2 s + 2 s
        {"ends before the explosion", 30, false, false, 0},
        {"loops", 30, true, false, 1},
        {"is not described", 0, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world by running the fixture's own pair again; the framework's
        // final TearDown then closes the last one.
        TearDown();
        SetUp();
        if (c.frames > 0) {
            engine::ArmatureDataManager::getInstance()->addArmatureFileInfoFromText(
                blastArmature(c.frames, c.loop), kEffectFile);
        }
        game().useBomb();
        auto* blast = dynamic_cast<engine::Armature*>(mapView->getChildByName("animat_vip_tx"));
        ASSERT_NE(blast, nullptr);
        // Keeps the armature alive after the map has dropped it, so that its parent can still be
        // read at the end.
        engine::RefPtr<engine::Armature> kept(blast);
        EXPECT_EQ(blast->getLocalZOrder(), 32);
        const float width = engine::Director::getInstance()->getWinSize().width;
        // The blast belongs at a fixed place in the window, half the width across and 200 up,
        // whatever the position and scale of the map view.
        const engine::Vec2 expected = mapView->convertToNodeSpace(engine::Vec2(width * 0.5f, 200.0f));
        EXPECT_NEAR(blast->getPositionX(), expected.x, 1e-3);
        EXPECT_NEAR(blast->getPositionY(), expected.y, 1e-3);

        // 1.15 s and 1.25 s lie on either side of the 1.2 s fuse. Without a description the node
        // still becomes visible, but it plays no movement.
        stepTo(1.15f);
        EXPECT_FALSE(blast->isVisible());
        EXPECT_EQ(blast->getAnimation()->getCurrentMovementID(), "");
        stepTo(1.25f);
        EXPECT_TRUE(blast->isVisible());
        EXPECT_EQ(blast->getAnimation()->getCurrentMovementID(), c.frames > 0 ? "blast" : "");
        EXPECT_EQ(countOf("sound:bomb_ready"), 1u);

        stepTo(3.0f);
        EXPECT_EQ(blast->getParent() == mapView, c.thereAt3s);
        // A blast of 30 frames is over at 1.7 s, before the explosion, and then no explosion sound
        // is heard. The looping and the undescribed blast have no end of their own, yet they are
        // gone by 3 s, after the sound.
        EXPECT_EQ(countOf("sound:bomb_explode"), c.explodeSounds);
        stepTo(3.5f);
        EXPECT_EQ(blast->getParent(), nullptr);
        // The world's own sequence goes on without the blast.
        EXPECT_EQ(countOf("music:bomb_wind"), 1u);
    }
}

}  // namespace

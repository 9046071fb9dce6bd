/*
 * Plays and pauses timeline animations on a small panel in a headless scene and checks which frame
 * shows after a set number of steps. The fixture registers the layout text with the loader, builds
 * the panel from it and runs the scene. The tests then start a timeline on the panel through
 * CsbAction, step the host, and read the result from the box and from the returned timeline. The
 * last two tests cover a call without a node and a layout that was not registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CsbLoader.h"
#include "engine/ui/TimelineAction.h"
#include "game/nodes/CustomActions.h"
#include "tests/support/LogCapture.h"

namespace {

// The box's rotation equals the timeline frame, so the tests read the frame off the node.
constexpr const char* kPanel = R"({
  "root": { "type": "Node", "name": "panel", "children": [ { "type": "Node", "name": "box" } ] },
  "timeline": { "frameRate": 60,
    "tracks": [ { "node": "box", "property": "rotation",
                  "frames": [ { "frame": 0, "value": 0 }, { "frame": 20, "value": 20 } ] } ],
    "animations": [ { "name": "open", "start": 0, "end": 10 }, { "name": "shake", "start": 10, "end": 20 } ] }
})";
constexpr const char* kPanelFile = "views-panel.csb";

class CsbActionTest : public ::testing::Test {
protected:
    // The layout must be registered before createNode() asks for it by the same file name. If no
    // node comes back, the fatal assertion ends SetUp and GoogleTest skips the test body, so the
    // tests can use panel unchecked.
    void SetUp() override {
        engine::CsbLoader::addLayoutFromText(kPanel, kPanelFile);
        scene = engine::Scene::create();
        panel = engine::CsbLoader::createNode(kPanelFile);
        ASSERT_NE(panel, nullptr);
        scene->addChild(panel);
        box = panel->getChildByName("box");
        host.runScene(scene);
        host.step(1);
    }
    // The loader is reached through static calls, so the layout is dropped here rather than left
    // for the next test.
    void TearDown() override { engine::CsbLoader::purgeCache(); }

    float frameShown() const { return box->getRotation(); }

    testsupport::LogCapture logs;
    engine::HeadlessHost host;
    engine::Scene* scene = nullptr;
    engine::Node* panel = nullptr;
    engine::Node* box = nullptr;
};

TEST_F(CsbActionTest, GotoAndPlayRunsTheWholeTimelineOrANamedAnimation) {
    struct Case {
        std::string animation;
        bool loop;
        float firstFrame;
        float afterTwentyFiveSteps;
    };
    const std::vector<Case> cases{
        {"", false, 0.0f, 20.0f},
        {"open", false, 0.0f, 10.0f},   // stops at the animation's end
        {"shake", true, 10.0f, 15.0f},  // 10 + 25 frames, wrapped twice into [10, 20]
        {"", true, 0.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animation + (c.loop ? " looping" : " once"));
        // A looping timeline from the case before would still be writing the box's rotation next
        // to the new one.
        panel->stopAllActions();
        engine::TimelineAction* timeline = CsbAction::gotoAndPlay(panel, kPanelFile, c.loop, c.animation);
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getTarget(), panel);
        // No step has run yet, so the start frame must be applied by the call itself: "shake"
        // shows 10 at once.
        EXPECT_NEAR(frameShown(), c.firstFrame, 1e-3);
        // Looping over the whole timeline, 25 frames wrap once: 25 - 20 = 5. Played once, the
        // range ends before the 25 steps do and the last frame stays.
        host.step(25);
        EXPECT_NEAR(frameShown(), c.afterTwentyFiveSteps, 1e-2);
        EXPECT_EQ(timeline->isPlaying(), c.loop);
    }
}

TEST_F(CsbActionTest, GotoAndPauseHoldsTheFrame) {
    engine::TimelineAction* timeline = CsbAction::gotoAndPause(panel, kPanelFile, 12);
    EXPECT_NEAR(frameShown(), 12.0f, 1e-3);
    // A timeline that was still running would have reached the end at 20 by now.
    host.step(10);
    EXPECT_NEAR(frameShown(), 12.0f, 1e-3);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(CsbActionTest, WithoutANodeTheTimelineIsOnlyCreated) {
    // No node runs these timelines, so the test holds its own references to them.
    engine::RefPtr<engine::TimelineAction> played(CsbAction::gotoAndPlay(nullptr, kPanelFile, true, "open"));
    engine::RefPtr<engine::TimelineAction> paused(CsbAction::gotoAndPause(nullptr, kPanelFile, 5));
    for (const auto* timeline : {played.get(), paused.get()}) {
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getTarget(), nullptr);
        EXPECT_FALSE(timeline->isPlaying());
        // The duration is that of the whole layout, 20 frames, even for the one asked to play
        // "open", which ends at 10.
        EXPECT_EQ(timeline->getDuration(), 20);
    }
}

TEST_F(CsbActionTest, AMissingLayoutGivesAnEmptyTimelineAndALogLine) {
    engine::TimelineAction* timeline = CsbAction::gotoAndPlay(panel, "views-missing.csb", false);
    // A missing layout still yields an object, so a caller can use the result without a null
    // check.
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
    host.step(5);
    EXPECT_FLOAT_EQ(frameShown(), 0.0f);
    EXPECT_TRUE(logs.contains("views-missing.csb"));
}

}  // namespace

/*
 * Plays the dialog fixture's timeline one host step at a time and checks the nodes it animates.
 * The timeline runs as an action on the dialog's root, so each step moves it one frame while it
 * plays.
 */
#include <gtest/gtest.h>

#include "engine/ui/TimelineAction.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class TimelineActionTest : public testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        root = loadDialog();
        bg = root->getChildByName("bgContainer");
        title = bg->getChildByName("title");
        icon = bg->getChildByName("icon");
        // Needs loadDialog first, which registers the layout under this name.
        timeline = CsbLoader::createTimeline("dialog.csb");
        root->runAction(timeline);
    }

    Node* root = nullptr;
    Node* bg = nullptr;
    Node* title = nullptr;
    Node* icon = nullptr;
    TimelineAction* timeline = nullptr;
};

TEST_F(TimelineActionTest, PlaysToTheLastFrameAndCallsBackOnce) {
    int calls = 0;
    int callFrame = -1;
    int frames = 0;
    timeline->setLastFrameCallFunc([&] {
        ++calls;
        // Read before the loop's increment, so the first step counts as 0.
        callFrame = frames;
    });
    EXPECT_EQ(timeline->getDuration(), 30);
    timeline->gotoFrameAndPlay(0, false);
    EXPECT_FLOAT_EQ(bg->getScaleX(), 0.0f);
    EXPECT_EQ(title->getOpacity(), 0);
    // Ten steps beyond the end, so a second callback or an overrun would show.
    for (; frames < 40; ++frames) host.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callFrame, 29);  // the 30th step
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_FLOAT_EQ(bg->getScaleX(), 1.0f);
    EXPECT_EQ(title->getOpacity(), 255);
    EXPECT_TRUE(icon->isVisible());
}

TEST_F(TimelineActionTest, GotoFrameAndPauseSetsThatFrameAndStays) {
    const struct {
        int frame;
        std::uint8_t opacity;
        bool iconVisible;
    } cases[] = {{0, 0, false},   {9, 77, false},  {10, 85, true},
                 {15, 128, true}, {30, 255, true}, {99, 255, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame);
        timeline->gotoFrameAndPause(c.frame);
        host.step(5);
        EXPECT_EQ(title->getOpacity(), c.opacity);
        EXPECT_EQ(icon->isVisible(), c.iconVisible);
    }
}

TEST_F(TimelineActionTest, NamedAnimationsPlayTheirRangeAndLoop) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("idle", true);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    // A pass covers ten frames, so 25 steps end two passes and leave a third under way.
    host.step(25);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_GE(timeline->getCurrentFrame(), 20);
    EXPECT_LE(timeline->getCurrentFrame(), 30);

    testsupport::LogCapture log;
    timeline->play("vanish", false);
    EXPECT_TRUE(log.contains("no animation named 'vanish'"));
    EXPECT_TRUE(timeline->isAnimationInfoExists("show"));
}

TEST_F(TimelineActionTest, ACallbackMayRemoveTheAnimatedTree) {
    // The tree goes away from inside the timeline's own step, and the remaining steps must still
    // run.
    timeline->setLastFrameCallFunc([this] { root->removeFromParent(); });
    timeline->gotoFrameAndPlay(0, false);
    host.step(35);
    EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
}  // namespace engine

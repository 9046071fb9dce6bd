/*
 * Checks on which frame actions advance, fire and end. The ActionTimingTest cases add actions to
 * the fixture's own manager and call update() by hand, so that manager sees only the time a test
 * feeds it. The ActionTimingInHostTest cases go through HeadlessHost and the Director instead,
 * where the scheduler, pausing and scene membership also decide whether an action moves. Most
 * expectations rest on 60 frames per second: half a second is 30 frames, and a move of 60 units
 * per second covers one unit per frame.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/action/ActionTestSupport.h"

namespace engine {
namespace {

using testing::ActionFixture;
using testing::kFrame;

class ActionTimingTest : public ActionFixture {};

// The frame on which the call after a delay fires, for delays and frame times where float sums of
// dt land just below or just above the delay.
TEST_F(ActionTimingTest, DelayThenCallFiresOnTheFrameTheDelayCompletes) {
    // The expected frame is the delay divided by dt, rounded up, and at least 1. For example 0.25
    // / 0.1 is 2.5, so the call comes on frame 3, while 0.3 / 0.1 must give 3 and not 4 through
    // float error. A zero delay still needs one update before its call fires.
    const struct {
        float delay;
        float dt;
        int expectedFrame;
    } cases[] = {
        {0.5f, 1.0f / 60.0f, 30},
        {0.5f, 1.0f / 30.0f, 15},
        {1.0f, 1.0f / 60.0f, 60},
        {0.05f, 1.0f / 60.0f, 3},
        {0.7f, 0.1f, 7},
        {1.4f, 0.7f, 2},
        {0.25f, 0.1f, 3},
        {0.3f, 0.1f, 3},
        {0.15f, 0.05f, 3},
        {0.01f, 1.0f / 60.0f, 1},
        {0.0f, 1.0f / 60.0f, 1},
        // Long waits: summed in float, the frame times would drift by frames.
        {60.0f, 1.0f / 60.0f, 3600},
        {300.0f, 1.0f / 60.0f, 18000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.delay << " dt " << c.dt);
        Node* node = makeNode();
        int frame = 0;
        int firedOn = 0;
        int fireCount = 0;
        int endedOn = 0;
        run(node, Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] {
                                       firedOn = frame;
                                       ++fireCount;
                                   })));
        // Five updates past the expected frame leave room for a late or repeated call to show up
        // in the counters.
        while (frame < c.expectedFrame + 5) {
            // Counted before the update, so the callback, which reads this variable by reference,
            // sees frame numbers starting at 1.
            ++frame;
            manager.update(c.dt);
            // Keeps the first frame on which the node has no running action. It must equal
            // firedOn: the sequence leaves in the same update in which its final call runs.
            if (endedOn == 0 && manager.getNumberOfRunningActionsInTarget(node) == 0) endedOn = frame;
        }
        EXPECT_EQ(firedOn, c.expectedFrame);
        EXPECT_EQ(fireCount, 1);
        EXPECT_EQ(endedOn, c.expectedFrame);
    }
}

TEST_F(ActionTimingTest, DelayAloneEndsOnTheFrameItCompletes) {
    Node* node = makeNode();
    run(node, DelayTime::create(0.5f));
    // 29 frames make about 0.483 s, just short of the delay; the next one reaches 0.5 s.
    stepFrames(29);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 1u);
    stepFrames(1);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionTimingTest, FirstStepCountsItsWholeDt) {
    Node* node = makeNode();
    // At 60 units per second one frame is worth one unit. If the first step merely started the
    // clock, the node would still be at 0.
    run(node, MoveBy::create(1.0f, {60.0f, 0.0f}));
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-4f);
}

TEST_F(ActionTimingTest, ZeroDurationIntervalCompletesOnItsFirstStep) {
    Node* node = makeNode();
    node->setPosition(5.0f, 5.0f);
    run(node, MoveTo::create(0.0f, {40.0f, -3.0f}));
    // Adding the action must not move the node, not even when the duration is zero; the jump
    // belongs to the first update.
    EXPECT_EQ(node->getPosition(), Vec2(5.0f, 5.0f));
    stepFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(40.0f, -3.0f));
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
}

// A frame that crosses a boundary finishes the earlier child and advances the next by the rest.
TEST_F(ActionTimingTest, SequenceCarriesLeftoverTimeIntoTheNextChild) {
    Node* node = makeNode();
    run(node, Sequence::create(MoveBy::create(0.1f, {10.0f, 0.0f}), MoveBy::create(0.1f, {0.0f, 10.0f})));
    // The first move uses 0.1 s of this step and the remaining 0.05 s is half of the second move,
    // hence y = 5. The next 0.15 s runs past the total of 0.2 s and ends the sequence.
    manager.update(0.15f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_NEAR(node->getPositionY(), 5.0f, 1e-4f);
    manager.update(0.15f);
    EXPECT_EQ(node->getPosition(), Vec2(10.0f, 10.0f));
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionTimingTest, OneLongStepRunsEveryChildOfASequenceInOrder) {
    Node* node = makeNode();
    std::vector<int> calls;
    run(node,
        Sequence::create(CallFunc::create([&] { calls.push_back(1); }), DelayTime::create(0.3f),
                         CallFunc::create([&] { calls.push_back(2); }), MoveTo::create(0.2f, {7.0f, 7.0f}),
                         CallFunc::create([&] { calls.push_back(3); })));
    // Ten times the sequence's 0.5 s, so all five children have to finish within a single update.
    manager.update(5.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(node->getPosition(), Vec2(7.0f, 7.0f));
}

// A caller may advance a waiting action by hand so that its effect happens at once; the manager
// then drops it without running it again.
TEST_F(ActionTimingTest, ActionSteppedToTheEndByHandFiresOnceAndLeaves) {
    Node* node = makeNode();
    int fired = 0;
    Action* waiting = Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++fired; }));
    waiting->setTag(168);
    run(node, waiting);
    stepFrames(1);
    ASSERT_EQ(fired, 0);

    Action* found = manager.getActionByTag(168, node);
    ASSERT_EQ(found, waiting);
    // Steps the action directly, without the manager. The tag lookup below already gives null
    // before the manager has had another update.
    found->step(1.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(manager.getActionByTag(168, node), nullptr);

    stepFrames(3);
    EXPECT_EQ(fired, 1);
}

// The same timing holds inside the frame loop: the director steps actions after the scheduler.
class ActionTimingInHostTest : public ::testing::Test {
protected:
    HeadlessHost host;
};

TEST_F(ActionTimingInHostTest, DelayThenCallFiresOnFrameThirtyAtSixtyFramesPerSecond) {
    Scene* scene = Scene::create();
    host.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    unsigned long firedOnFrame = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                         // The total does not yet include the frame in progress:
                                         // during the 30th frame it reads 29, hence the added 1.
                                         firedOnFrame = Director::getInstance()->getTotalFrames() + 1;
                                     })));
    host.step(40);
    EXPECT_EQ(firedOnFrame, 30u);
}

TEST_F(ActionTimingInHostTest, ActionRunFromAScheduledCallbackStepsInTheSameFrame) {
    Scene* scene = Scene::create();
    host.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    // With a delay of 0 the callback runs in the next frame's scheduler pass. The action it adds
    // is then stepped later in that same frame, which gives x = 1 after one host step.
    node->scheduleOnce(
        [node](float) {
            node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
        },
        0.0f, "start");
    host.step(1);
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-4f);
}

TEST_F(ActionTimingInHostTest, PausedDirectorAndNodesOutsideTheSceneHoldStill) {
    Scene* scene = Scene::create();
    host.runScene(scene);
    Node* inScene = Node::create();
    scene->addChild(inScene);
    Node* detached = Node::create();
    inScene->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
    detached->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));

    Director::getInstance()->pause();
    host.step(10);
    EXPECT_EQ(inScene->getPositionX(), 0.0f);
    Director::getInstance()->resume();
    host.step(10);
    EXPECT_NEAR(inScene->getPositionX(), 10.0f, 1e-3f);
    // Not running yet: its actions were added paused and wait for onEnter.
    EXPECT_EQ(detached->getPositionX(), 0.0f);
    // Entering the running scene resumes the waiting action from its beginning: ten frames later
    // it has moved 10 units, with nothing made up for the frames spent outside.
    scene->addChild(detached);
    host.step(10);
    EXPECT_NEAR(detached->getPositionX(), 10.0f, 1e-3f);
}

}  // namespace
}  // namespace engine

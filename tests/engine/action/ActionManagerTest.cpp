/*
 * Drives the action manager frame by frame and checks which actions run, wait or are dropped, and
 * when nodes and actions are freed. The tests start actions through the fixture, advance time with
 * stepFrames or manager.update, and then read positions, counters and destruction flags. A frame
 * is 1/60 s, so a move of 60 units in one second advances one unit a frame and the position tells
 * how many frames an action was stepped. Lifetime tests clear the fixture's pool first, which
 * leaves the manager or a parent node as the holder. Many of the later tests change the manager
 * from inside a callback, while its update is still under way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "tests/engine/action/ActionTestSupport.h"

namespace engine {
namespace {

using testing::ActionFixture;
using testing::kFrame;
using testing::TrackedNode;

class ActionManagerTest : public ActionFixture {
protected:
    // A call whose action's lifetime can be watched through `alive`.
    CallFunc* watchedCall(std::function<void()> body, std::weak_ptr<int>& alive) {
        // The closure keeps the only strong reference to the token once this function returns, so
        // `alive` expires exactly when the action's function is destroyed. The token's value is
        // not used.
        auto token = std::make_shared<int>(0);
        alive = token;
        return CallFunc::create([token, body = std::move(body)] { body(); });
    }
};

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstRunningActionWithTheTag) {
    Node* node = makeNode();
    Action* first = run(node, DelayTime::create(1.0f));
    Action* second = run(node, DelayTime::create(1.0f));
    Action* other = run(node, DelayTime::create(1.0f));
    first->setTag(5);
    second->setTag(5);
    other->setTag(6);

    // Two actions carry the tag 5; the one added first is found, and the removal below takes that
    // one alone.
    EXPECT_EQ(manager.getActionByTag(5, node), first);
    EXPECT_EQ(manager.getActionByTag(9, node), nullptr);
    manager.removeActionByTag(5, node);
    EXPECT_EQ(manager.getActionByTag(5, node), second);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 2u);

    // Brings the actions with tag 5 back to two, so that removing them all is more than removing
    // the first.
    run(node, DelayTime::create(1.0f))->setTag(5);
    manager.removeAllActionsByTag(5, node);
    EXPECT_EQ(manager.getActionByTag(5, node), nullptr);
    EXPECT_EQ(manager.getActionByTag(6, node), other);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 1u);
}

TEST_F(ActionManagerTest, TheRunningCountSpansTargetsAndDropsAsActionsEndOrGo) {
    Node* first = makeNode();
    Node* second = makeNode();
    run(first, DelayTime::create(0.05f));
    Action* removed = run(first, DelayTime::create(1.0f));
    run(second, RepeatForever::create(DelayTime::create(0.1f)));
    EXPECT_EQ(manager.getNumberOfRunningActions(), 3u);

    manager.removeAction(removed);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 2u) << "a removed action stops counting at once";
    // Ten frames are about 0.17 s: past the 0.05 s delay, and past a full round of the endless 0.1
    // s one, which still counts as a single action.
    stepFrames(10);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 1u) << "the finished delay is gone, the endless one runs";
    manager.removeAllActionsFromTarget(second);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

// The usual way to restart an effect: stop the tagged action and run a new one with that tag.
TEST_F(ActionManagerTest, ReplacingAnActionByTagLeavesOnlyTheNewOne) {
    Node* node = makeNode();
    int oldCalls = 0;
    int newCalls = 0;
    auto runTagged = [&](int& counter) {
        // On the first call no action has the tag yet, and stopping it must simply do nothing.
        node->stopActionByTag(168);
        Action* action =
            Sequence::create(DelayTime::create(0.1f), CallFunc::create([&counter] { ++counter; }));
        action->setTag(168);
        node->runAction(action);
    };
    node->onEnter();  // running, so runAction does not add paused
    runTagged(oldCalls);
    // Three frames are 0.05 s, half of the delay, so the old callback is still waiting when it is
    // replaced. The ten frames after that are enough for the new one.
    stepFrames(3);
    runTagged(newCalls);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(10);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);
    node->onExit();
}

TEST_F(ActionManagerTest, PausingOneTargetFreezesOnlyThatTarget) {
    Node* paused = makeNode();
    Node* moving = makeNode();
    run(paused, MoveBy::create(1.0f, {60.0f, 0.0f}));
    run(moving, MoveBy::create(1.0f, {60.0f, 0.0f}));
    stepFrames(10);
    manager.pauseTarget(paused);
    EXPECT_TRUE(manager.isTargetPaused(paused));
    EXPECT_FALSE(manager.isTargetPaused(moving));
    // An action added to a paused target waits with the others.
    run(paused, RotateBy::create(1.0f, 60.0f));
    // The first node moved 10 units before the pause and stays there, while the other goes on to
    // 10 + 20 = 30. After the resume, ten more frames bring the first to 20 and turn it by 60 * 10
    // / 60 = 10 degrees, so the paused time is not made up for.
    stepFrames(20);
    EXPECT_NEAR(paused->getPositionX(), 10.0f, 1e-3f);
    EXPECT_EQ(paused->getRotation(), 0.0f);
    EXPECT_NEAR(moving->getPositionX(), 30.0f, 1e-3f);
    manager.resumeTarget(paused);
    stepFrames(10);
    EXPECT_NEAR(paused->getPositionX(), 20.0f, 1e-3f);
    EXPECT_NEAR(paused->getRotation(), 10.0f, 1e-3f);
}

TEST_F(ActionManagerTest, PausedAdditionWaitsForResume) {
    Node* node = makeNode();
    // The last argument adds the action paused. It stays at its start until the target is resumed,
    // and its full second begins only then.
    manager.addAction(MoveBy::create(1.0f, {60.0f, 0.0f}), node, true);
    stepFrames(10);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    manager.resumeTarget(node);
    stepFrames(10);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
}

// The manager holds the node while it has actions and lets go when the last one ends.
TEST_F(ActionManagerTest, TargetsAndActionsAreReleasedWhenTheirActionsEnd) {
    bool destroyed = false;
    std::weak_ptr<int> callAlive;
    TrackedNode* node = TrackedNode::create(destroyed, manager);
    run(node, Sequence::create(DelayTime::create(0.1f), watchedCall([] {}, callAlive)));
    pool.clear();  // nothing but the manager holds the node and the action now
    // Three frames reach 0.05 s of the 0.1 s delay, so everything must still be alive; the next
    // three finish the sequence.
    stepFrames(3);
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(callAlive.expired());
    stepFrames(3);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(callAlive.expired());
}

TEST_F(ActionManagerTest, RemoveSelfTakesTheNodeOutAndLaterStepsDoNotRun) {
    bool destroyed = false;
    const RefPtr<Node> parent(makeNode());  // outlives the pool drain below
    TrackedNode* child = TrackedNode::create(destroyed, manager);
    parent->addChild(child);
    bool after = false;
    run(child, Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                CallFunc::create([&] { after = true; })));
    pool.clear();
    // The delay of 0.05 s is three frames long, so after two the child is still there. In the
    // third, the delay ends and the removal happens in the same update, and the call behind it
    // must not run.
    stepFrames(2);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    stepFrames(1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(after);
}

TEST_F(ActionManagerTest, CallbackThatRemovesItsOwnNodeDoesNotFreeItMidStep) {
    bool destroyed = false;
    const RefPtr<Node> parent(makeNode());  // outlives the pool drain below
    TrackedNode* child = TrackedNode::create(destroyed, manager);
    parent->addChild(child);
    // Starts as true so that the test also fails if the callback is never called.
    bool destroyedDuringCall = true;
    run(child, CallFuncN::create([&](Node* target) {
            // This drops the parent's reference, and the pool has already dropped its own. The
            // manager has to hold the node until its step is over, even though the removal also
            // ends the node's actions.
            target->removeFromParent();
            destroyedDuringCall = destroyed;
            target->setPosition(1.0f, 1.0f);  // still a live object
        }));
    // Has almost a full second left when the node is removed, so it must not keep the node alive
    // past that update.
    run(child, MoveBy::create(1.0f, {10.0f, 0.0f}));
    pool.clear();
    stepFrames(1);
    EXPECT_FALSE(destroyedDuringCall);
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionManagerTest, CallbackThatStopsAllActionsOfItsTarget) {
    Node* node = makeNode();
    std::weak_ptr<int> callAlive;
    // Set by the rest of the sequence and by the second action on the same node. Stopping
    // everything from the first call must cancel both, although the sequence is in the middle of
    // its own step.
    bool laterStepped = false;
    run(node, Sequence::create(watchedCall([node] { node->stopAllActions(); }, callAlive),
                               CallFunc::create([&] { laterStepped = true; })));
    run(node, CallFunc::create([&] { laterStepped = true; }));
    pool.clear();
    stepFrames(2);
    EXPECT_FALSE(laterStepped);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_TRUE(callAlive.expired());
}

TEST_F(ActionManagerTest, CallbackThatStopsItsOwnActionOnlyEndsThatAction) {
    Node* node = makeNode();
    Action* self = nullptr;
    int selfCalls = 0;
    // The callback takes `self` by reference because the pointer is known only when run returns.
    // It is first read in the update after that.
    self = run(node, RepeatForever::create(Sequence::create(CallFunc::create([&] {
                   ++selfCalls;
                   manager.removeAction(self);
               }))));
    run(node, MoveBy::create(1.0f, {60.0f, 0.0f}));
    stepFrames(5);
    EXPECT_EQ(selfCalls, 1);
    // Five units for five frames: the move next to the removed action missed no step, not even in
    // the frame of the removal.
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-3f);
}

TEST_F(ActionManagerTest, ActionsAddedDuringUpdateStartOnTheNextUpdate) {
    Node* node = makeNode();
    Node* other = makeNode();
    int frame = 0;
    std::vector<std::string> calls;
    run(node, CallFunc::create([&] {
            calls.push_back("first@" + std::to_string(frame));
            // The inner callbacks refer to the test's own variables, not to the outer closure, so
            // they can still be called after the outer action is gone.
            run(node, CallFunc::create([&] { calls.push_back("same target@" + std::to_string(frame)); }));
            run(other, CallFunc::create([&] { calls.push_back("new target@" + std::to_string(frame)); }));
        }));
    // The callbacks label their calls with the loop's own counter. What is added in update 1 runs
    // in update 2, whether its target is new or not, and the third update shows that nothing runs
    // twice.
    for (frame = 1; frame <= 3; ++frame) manager.update(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"first@1", "same target@2", "new target@2"}));
}

TEST_F(ActionManagerTest, RemovingOtherTargetsActionsDuringUpdate) {
    Node* earlier = makeNode();
    Node* node = makeNode();
    Node* later = makeNode();
    bool laterStepped = false;
    run(earlier, MoveBy::create(1.0f, {60.0f, 0.0f}));
    run(node, CallFunc::create([&] {
            manager.removeAllActionsFromTarget(earlier);
            manager.removeAllActionsFromTarget(later);
        }));
    run(later, CallFunc::create([&] { laterStepped = true; }));
    stepFrames(3);
    EXPECT_FALSE(laterStepped);
    // Targets are stepped in the order they were added. The earlier node got its one step of 1
    // unit before the callback removed its move, and the later one was removed before its turn
    // came.
    EXPECT_NEAR(earlier->getPositionX(), 1.0f, 1e-3f);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(earlier), 0u);
}

TEST_F(ActionManagerTest, RemoveAllActionsDuringUpdateReleasesEverything) {
    bool destroyedA = false;
    bool destroyedB = false;
    TrackedNode* a = TrackedNode::create(destroyedA, manager);
    TrackedNode* b = TrackedNode::create(destroyedB, manager);
    run(a, CallFunc::create([&] { manager.removeAllActions(); }));
    // An endless action never ends by itself, so node b can be freed only by the removal that a's
    // callback makes during the same update.
    run(b, RepeatForever::create(MoveBy::create(1.0f, {1.0f, 0.0f})));
    pool.clear();
    stepFrames(1);
    EXPECT_TRUE(destroyedA);
    EXPECT_TRUE(destroyedB);
}

TEST_F(ActionManagerTest, RunningTheSameActionTwiceIsRefused) {
    testing::LogCapture log;
    Node* node = makeNode();
    Node* other = makeNode();
    Action* move = run(node, MoveBy::create(1.0f, {60.0f, 0.0f}));
    run(node, move);
    run(other, move);
    EXPECT_TRUE(log.contains("already running"));
    // Had the second run been accepted, the move could have been stepped twice a frame and be past
    // 30 by now. The other node must not have moved at all.
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    EXPECT_EQ(other->getPositionX(), 0.0f);

    // Once it has ended, it may run again.
    stepFrames(30);
    // The pool has not been cleared in this test, so the ended action is still alive and can be
    // given to a new target.
    run(other, move);
    stepFrames(60);
    EXPECT_EQ(other->getPositionX(), 60.0f);
}

TEST_F(ActionManagerTest, NullArgumentsAreLoggedAndIgnored) {
    testing::LogCapture log;
    Node* node = makeNode();
    manager.addAction(nullptr, node, false);
    manager.addAction(DelayTime::create(1.0f), nullptr, false);
    manager.removeAction(nullptr);
    // The invalid tag is refused as a search key, for removing and for finding, so it does not
    // match actions that were never given a tag.
    manager.removeActionByTag(Action::kInvalidTag, node);
    EXPECT_EQ(manager.getActionByTag(Action::kInvalidTag, node), nullptr);
    // Asking about a null target is not an error: it has no actions, so the count is 0.
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(nullptr), 0u);
    EXPECT_TRUE(log.contains("null action"));
    EXPECT_TRUE(log.contains("null target"));
    EXPECT_TRUE(log.contains("not a tag"));
}

}  // namespace
}  // namespace engine

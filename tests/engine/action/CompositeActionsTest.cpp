/*
 * Exercises actions built out of other actions: sequences, spawns, repeats and speed changes,
 * together with reverse() and clone(). The tests build a small tree of actions, run it on a node
 * through the fixture's manager, and compare call counts, node properties and the number of
 * running actions at chosen times. Callbacks write to locals captured by reference, so those
 * locals must outlive the updates that can fire them. Some tests take single long steps to check
 * that leftover time reaches the next child or pass, while others go frame by frame to pin the
 * exact frame of an event.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/detail/ReverseFallback.h"
#include "tests/engine/action/ActionTestSupport.h"

namespace engine {
namespace {

using testing::ActionFixture;
using testing::kFrame;

class CompositeActionsTest : public ActionFixture {};

TEST_F(CompositeActionsTest, RepeatRunsItsPassesOneAfterAnother) {
    Node* node = makeNode();
    int calls = 0;
    run(node,
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    // A pass lasts 0.1 s, or 6 frames, so calls come on frames 6, 12 and 18. The checkpoints sit
    // on a boundary or just before it, and the last one, at frame 60, shows that nothing fires
    // after the end.
    const struct {
        int frame;
        int calls;
        std::size_t running;
    } checkpoints[] = {{5, 0, 1}, {6, 1, 1}, {11, 1, 1}, {12, 2, 1}, {18, 3, 0}, {60, 3, 0}};
    int frame = 0;
    for (const auto& checkpoint : checkpoints) {
        while (frame < checkpoint.frame) {
            manager.update(kFrame);
            ++frame;
        }
        EXPECT_EQ(calls, checkpoint.calls) << "frame " << frame;
        EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), checkpoint.running) << "frame " << frame;
    }
}

TEST_F(CompositeActionsTest, RepeatOfAnInstantRunsEveryPassAtOnce) {
    Node* node = makeNode();
    int calls = 0;
    // The inner action takes no time, so all four passes fit in the first update; the later frames
    // must not add more calls.
    run(node, Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    stepFrames(3);
    EXPECT_EQ(calls, 4);
}

TEST_F(CompositeActionsTest, RepeatCarriesLeftoverTimeAcrossPassesAndRelativeMovesAddUp) {
    Node* node = makeNode();
    run(node, Repeat::create(MoveBy::create(0.25f, {10.0f, 0.0f}), 4));
    // 0.6 s is 2.4 passes of 0.25 s. Two full passes give 20 and the 0.4 of the third gives 4, so
    // x is 24. The second step goes past the full 1.0 s and must stop at exactly 40.
    manager.update(0.6f);
    EXPECT_NEAR(node->getPositionX(), 24.0f, 1e-3f);
    manager.update(0.6f);
    EXPECT_EQ(node->getPositionX(), 40.0f);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(CompositeActionsTest, RepeatForeverCountsPassesAndNeverEnds) {
    Node* node = makeNode();
    int delayedCalls = 0;
    int leadingCalls = 0;
    int everyFrameCalls = 0;
    run(node, RepeatForever::create(
                  Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++delayedCalls; }))));
    run(node, RepeatForever::create(
                  Sequence::create(CallFunc::create([&] { ++leadingCalls; }), DelayTime::create(1.0f))));
    // A repeated action without any length could loop without end inside one update. The expected
    // 300 calls in 300 frames mean it gets one pass per update.
    run(node, RepeatForever::create(Sequence::create(CallFunc::create([&] { ++everyFrameCalls; }))));
    run(node, RepeatForever::create(MoveBy::create(1.0f, {60.0f, 0.0f})));

    stepFrames(29);
    EXPECT_EQ(delayedCalls, 0);
    // The 30th frame completes the first half second, so the delayed call fires now and then again
    // every 30 frames, ten times in 5 s.
    stepFrames(1);
    EXPECT_EQ(delayedCalls, 1);
    stepFrames(270);  // 5 s in all
    EXPECT_EQ(delayedCalls, 10);
    // The sixth call belongs to the pass that begins at 5 s: the pass before it ends on frame 300
    // and the next one starts within the same update.
    EXPECT_EQ(leadingCalls, 6);  // at 0, 1, 2, 3, 4 and 5 s
    EXPECT_EQ(everyFrameCalls, 300);
    EXPECT_NEAR(node->getPositionX(), 300.0f, 1e-2f);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 4u);
}

TEST_F(CompositeActionsTest, SpawnLastsAsLongAsItsLongestChild) {
    Node* node = makeNode();
    int shortCallFrame = 0;
    int frame = 0;
    run(node, Spawn::create(MoveBy::create(1.0f, {100.0f, 0.0f}),
                            Sequence::create(DelayTime::create(0.25f),
                                             CallFunc::create([&] { shortCallFrame = frame; })),
                            FadeTo::create(0.5f, 0)));
    // The loop uses the outer variable because the callback reads it to record its frame. It
    // leaves the loop at 31, which is where the loop further down picks up.
    for (frame = 1; frame <= 30; ++frame) manager.update(kFrame);
    EXPECT_EQ(shortCallFrame, 15);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
    // A finished child is left alone: an opacity set now stays.
    node->setOpacity(77);
    // Runs frames 31 to 59, so the one second move still has a frame to go. The fade ended on
    // frame 30 and must not write its end value of 0 over the 77.
    for (; frame <= 59; ++frame) manager.update(kFrame);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 1u);
    manager.update(kFrame);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getOpacity(), 77);
}

TEST_F(CompositeActionsTest, ReversedSpawnEndsShorterChildrenWhereTheyBegan) {
    Node* node = makeNode();
    // The rotation takes half as long as the move. In the reverse it has to wait for the first 0.5
    // s and turn back during the last 0.5 s, so that the reverse mirrors the forward run in time.
    auto* spawn = Spawn::create(MoveBy::create(1.0f, {100.0f, 0.0f}), RotateBy::create(0.5f, 90.0f));
    run(node, Sequence::create(spawn, spawn->reverse()));
    manager.update(1.0f);
    EXPECT_EQ(node->getRotation(), 90.0f);
    manager.update(0.25f);
    EXPECT_NEAR(node->getRotation(), 90.0f, 1e-4f);  // the short child waits in the reverse
    EXPECT_NEAR(node->getPositionX(), 75.0f, 1e-3f);
    // The reverse is now at 0.75 s. The rotation has run for 0.25 s of its 0.5 s, so half of the
    // 90 degrees is left.
    manager.update(0.5f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3f);
    manager.update(0.25f);
    EXPECT_NEAR(node->getRotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4f);
}

TEST_F(CompositeActionsTest, ReversedSequenceRunsReversedChildrenInReverseOrder) {
    Node* node = makeNode();
    std::vector<std::string> calls;
    auto* forward = Sequence::create(CallFunc::create([&] { calls.push_back("start"); }),
                                     MoveBy::create(1.0f, {10.0f, 0.0f}), MoveBy::create(1.0f, {0.0f, 10.0f}),
                                     CallFunc::create([&] { calls.push_back("end"); }));
    // The order becomes the "end" call, the move along y by -10, the move along x by -10, then the
    // "start" call. After 0.5 s that gives one call and y = -5 with x untouched.
    run(node, forward->reverse());
    manager.update(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), -5.0f, 1e-4f);
    manager.update(1.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"end", "start"}));
    EXPECT_EQ(node->getPosition(), Vec2(-10.0f, -10.0f));
}

// Running a relative action and then its reverse brings every touched property back.
TEST_F(CompositeActionsTest, ReverseOfRelativeActionsUndoesThem) {
    // A relative action has to come back to where it started, wherever that was, so the loop below
    // gives the node values other than the defaults. The tints keep the channels between 0 and
    // 255, since a clamped channel would lose part of the change that the reverse has to undo.
    const struct {
        const char* name;
        // Builds a new action on each call, because an action carries the state of its run.
        std::function<FiniteTimeAction*()> make;
    } cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.5f, {30.0f, -12.0f});
         }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 270.0f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 4.0f, 0.25f); }},
        {"TintBy", [] { return TintBy::create(0.5f, 50, -40, 20); }},
        {"BezierBy",
         [] {
             return BezierBy::create(0.5f, {{10.0f, 40.0f}, {30.0f, 40.0f}, {60.0f, -5.0f}});
         }},
        {"Sequence",
         [] {
             return Sequence::create(MoveBy::create(0.2f, {5.0f, 0.0f}), RotateBy::create(0.3f, 45.0f));
         }},
        {"Repeat",
         [] {
             return Repeat::create(MoveBy::create(0.1f, {3.0f, 4.0f}), 3);
         }},
        {"Ease",
         [] {
             return EaseQuarticActionOut::create(MoveBy::create(0.5f, {0.0f, 80.0f}));
         }},
        {"Spawn",
         [] { return Spawn::create(ScaleBy::create(0.5f, 2.0f), TintBy::create(0.25f, -100, 0, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = makeNode();
        node->setPosition(7.0f, 9.0f);
        node->setRotation(10.0f);
        node->setScaleX(1.5f);
        node->setColor({100, 100, 100});
        FiniteTimeAction* action = c.make();
        run(node, Sequence::create(action, action->reverse()));
        // 90 frames are 1.5 s, enough for the longest pair here, which takes 0.5 s each way.
        stepFrames(90);
        EXPECT_NEAR(node->getPositionX(), 7.0f, 1e-3f);
        EXPECT_NEAR(node->getPositionY(), 9.0f, 1e-3f);
        EXPECT_NEAR(node->getRotation(), 10.0f, 1e-3f);
        EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4f);
        EXPECT_NEAR(node->getScaleY(), 1.0f, 1e-4f);
        EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
    }
}

TEST_F(CompositeActionsTest, ReversedBezierRetracesTheCurve) {
    Node* forwardNode = makeNode();
    Node* backwardNode = makeNode();
    auto* curve = BezierBy::create(1.0f, {{0.0f, 50.0f}, {80.0f, 50.0f}, {80.0f, 0.0f}});
    // The curve ends 80 units to the right of its start. Placing this node at that end makes the
    // reverse travel over the same points as the forward run.
    backwardNode->setPosition(80.0f, 0.0f);
    run(forwardNode, curve);
    run(backwardNode, curve->reverse());
    std::vector<Vec2> forward;
    std::vector<Vec2> backward;
    for (int i = 0; i < 4; ++i) {
        manager.update(0.25f);
        forward.push_back(forwardNode->getPosition());
        backward.push_back(backwardNode->getPosition());
    }
    // Forward at 0.25 s is where the reverse is at 0.75 s, and so on.
    EXPECT_NEAR(forward[0].x, backward[2].x, 1e-3f);
    EXPECT_NEAR(forward[0].y, backward[2].y, 1e-3f);
    // Halfway both nodes are at the curve's midpoint, x = (3 * 80 + 80) / 8 = 40 and y = (3 * 50 +
    // 3 * 50) / 8 = 37.5.
    EXPECT_NEAR(forward[1].x, backward[1].x, 1e-3f);
    EXPECT_NEAR(forward[1].y, backward[1].y, 1e-3f);
    EXPECT_EQ(backward[3], Vec2(0.0f, 0.0f));
}

TEST_F(CompositeActionsTest, ReverseOfAbsoluteActionsIsACopyAndSaysSoOnce) {
    // "Once" is per process: start as a process that has not said it yet, whatever ran before.
    detail::forgetReversesSaidToBeCopies();
    testing::LogCapture log;
    Node* node = makeNode();
    auto* moveTo = MoveTo::create(0.5f, {20.0f, 20.0f});
    MoveTo* first = moveTo->reverse();
    MoveTo* second = moveTo->reverse();
    // Two reverses were made, yet the message appears a single time.
    EXPECT_EQ(log.count("MoveTo::reverse"), 1u);
    // The relative move pushes the node to x = 25, so it ends at 20 only if the second copy really
    // moves to the absolute target again. The 90 frames cover the 1.1 s of the sequence.
    run(node, Sequence::create(first, MoveBy::create(0.1f, {5.0f, 0.0f}), second));
    stepFrames(90);
    EXPECT_EQ(node->getPosition(), Vec2(20.0f, 20.0f));
    // Meaningful reverses of absolute-looking actions do not log.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1.0f)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_FALSE(log.contains("FadeIn"));
}

TEST_F(CompositeActionsTest, ClonesRunIndependentlyOfTheOriginal) {
    Node* a = makeNode();
    Node* b = makeNode();
    std::vector<std::string> calls;
    auto* original =
        Sequence::create(MoveBy::create(1.0f, {60.0f, 0.0f}),
                         CallFuncN::create([&](Node* n) { calls.push_back(n == a ? "a" : "b"); }));
    original->setTag(7);
    run(a, original);
    stepFrames(30);

    // A clone taken half-way is fresh: unstarted, untagged, its own children.
    auto* copy = original->clone();
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getTag(), Action::kInvalidTag);
    // Compares the child objects themselves. Sharing a child would let the clone's run disturb the
    // progress of the original, which is half done here.
    EXPECT_NE(copy->getActions()[0].get(), original->getActions()[0].get());
    run(b, copy);
    // The original reaches its end and calls back with a, while the clone, started 30 frames
    // later, is halfway and has not called yet.
    stepFrames(30);
    EXPECT_EQ(a->getPositionX(), 60.0f);
    EXPECT_NEAR(b->getPositionX(), 30.0f, 1e-3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    stepFrames(30);
    EXPECT_EQ(b->getPositionX(), 60.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(CompositeActionsTest, SpeedScalesTheInnerActionsTime) {
    Node* node = makeNode();
    auto* fast = Speed::create(MoveBy::create(1.0f, {60.0f, 0.0f}), 2.0f);
    run(node, fast);
    // 15 frames are 0.25 s, which at double speed is 0.5 s of the inner move: 30 units.
    stepFrames(15);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    // The new speed applies from here on and keeps the progress made so far. Each following 30
    // frames are worth 0.25 s of inner time, or 15 units: first 45, then 60 and the end.
    fast->setSpeed(0.5f);
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 45.0f, 1e-3f);
    stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(CompositeActionsTest, BadArgumentsLogAndGiveSafeResults) {
    testing::LogCapture log;
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1.0f), nullptr);
    // The null is skipped and the other two children stay, so the duration is 0.5 + 0.25 s.
    auto* withGaps = Sequence::create(MoveBy::create(0.5f, {1.0f, 0.0f}), nullptr, DelayTime::create(0.25f));
    EXPECT_EQ(withGaps->getActions().size(), 2u);
    EXPECT_FLOAT_EQ(withGaps->getDuration(), 0.75f);
    // Unlike the wrappers above, a spawn without any usable child is still an action, of zero
    // length. A negative delay likewise becomes zero instead of failing.
    EXPECT_EQ(Spawn::create(nullptr)->getDuration(), 0.0f);
    EXPECT_EQ(DelayTime::create(-2.0f)->getDuration(), 0.0f);
    EXPECT_TRUE(log.contains("Repeat::create: null action"));
    EXPECT_TRUE(log.contains("Sequence: a null action"));
    EXPECT_TRUE(log.contains("duration -2"));
}

}  // namespace
}  // namespace engine

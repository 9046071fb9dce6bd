/*
 * Runs the game's custom actions on nodes in a headless scene and checks what they write and when.
 * Tweens work on a float in the fixture through a getter and a setter, the repeating action calls
 * a handler that may choose its next delay, and the set-value actions write once as steps of a
 * sequence. Time moves when a test steps the host, so the expected values follow from the seconds
 * passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/DelayTime.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Sequence.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "game/nodes/CustomActions.h"

namespace {

class CustomActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        carrier = engine::Node::create();
        scene->addChild(carrier);
        host.runScene(scene);
    }
    void seconds(float s) { host.stepSeconds(s); }

    engine::HeadlessHost host;
    engine::Scene* scene = nullptr;
    engine::Node* carrier = nullptr;
    float value = 0.0f;
    // The tween reads and writes the fixture's value through these two, so a test can change it in
    // between and act as a second writer.
    TweenFloatBySetter::Getter getter = [this] { return value; };
    TweenFloatBySetter::Setter setter = [this](float v) { value = v; };
};

// The tween has to add its own share of the change instead of writing absolute values. From 40 to
// 100 is a change of 60 over 2 s: 55 after 0.5 s, 70 after 1 s, 80 with the other writer's 10, and
// 110 after the remaining 30.
TEST_F(CustomActionsTest, TweenToAnEndValueAddsUpWithOtherChanges) {
    value = 40.0f;
    // The last argument tells how the number is read: false makes 100 the end value, true would
    // make it the change.
    carrier->runAction(TweenFloatBySetter::create(2.0f, 100.0f, getter, setter, false));
    seconds(0.5f);
    EXPECT_NEAR(value, 40.0f + 60.0f * 0.25f, 1e-3);
    seconds(0.5f);
    value += 10.0f;  // another writer half-way
    seconds(1.0f);
    EXPECT_NEAR(value, 110.0f, 1e-3);
    EXPECT_EQ(carrier->getNumberOfRunningActions(), 0u);
}

TEST_F(CustomActionsTest, TweensByAChangeAndTwoTweensAddUp) {
    value = 40.0f;
    carrier->runAction(TweenFloatBySetter::create(1.0f, 20.0f, getter, setter, true));
    seconds(1.0f);
    EXPECT_NEAR(value, 60.0f, 1e-3);

    carrier->runAction(TweenFloatBySetter::create(1.0f, 5.0f, getter, setter, true));
    // Both run in the same second from 60 and must end at 60 + 5 + 7 = 72. If each wrote its own
    // start plus change, the later write would win with 65 or 67.
    carrier->runAction(TweenFloatBySetter::create(1.0f, 7.0f, getter, setter, true));
    seconds(1.0f);
    EXPECT_NEAR(value, 72.0f, 1e-3);
}

TEST_F(CustomActionsTest, AReversedSequenceStillTweensToTheEndValue) {
    value = 0.0f;
    auto* sequence = engine::Sequence::create(
        engine::DelayTime::create(0.1f), TweenFloatBySetter::create(0.5f, 100.0f, getter, setter, false));
    // Reversed, the tween comes first and the delay second, 0.6 s in all. The tween must keep its
    // direction and end at 100 rather than run back to 0.
    carrier->runAction(sequence->reverse());
    seconds(1.0f);
    EXPECT_NEAR(value, 100.0f, 1e-3);
}

TEST_F(CustomActionsTest, ATweenWithoutTargetWritesNothing) {
    value = 3.0f;
    engine::RefPtr<TweenFloatBySetter> tween(TweenFloatBySetter::create(1.0f, 10.0f, getter, setter, false));
    // Called by hand on a tween that no node runs. With a target, half-way from 3 to 10 would be
    // 6.5.
    tween->update(0.5f);
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(CustomActionsTest, RepeatForeverRandomCallsAtTheDelaysItsHandlerSets) {
    struct Case {
        float nextDelay;  // ≤ 0: the handler sets nothing
        float run;
        int calls;
    };
    const float frame = host.frameTime();
    // With a delay of 1.99 the calls fall near 0.99, 2.98 and 4.97 s, and the next, near 6.96 s,
    // is past the 6.5 s run. With no delay set, there is one call by 1 s and one in each of the
    // ten further frames, 11 in all.
    for (const auto& c : std::vector<Case>{{1.99f, 6.5f, 3}, {0.0f, 1.0f + 10.0f * frame, 11}}) {
        SCOPED_TRACE(c.nextDelay);
        int calls = 0;
        engine::Node* target = engine::Node::create();
        scene->addChild(target);
        engine::Node* seen = nullptr;
        target->runAction(RepeatForeverRandom::create(
            [&](engine::Node* node, float& remaining) {
                ++calls;
                seen = node;
                if (c.nextDelay > 0.0f) remaining = c.nextDelay;
            },
            0.99f));
        seconds(c.run);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(seen, target);
        EXPECT_EQ(target->getNumberOfRunningActions(), 1u);  // never finishes
        // The handler holds references to this round's locals and the action does not end by
        // itself, so the node must go before they do.
        target->removeFromParent();
    }
}

TEST_F(CustomActionsTest, SetValueStepsRunInSequence) {
    std::vector<std::string> played;
    float position = 0.0f;
    bool flag = false;
    auto* sound = SetValueBySetter<std::string>::create("bomb_ready",
                                                        [&](std::string name) { played.push_back(name); });
    auto* place = SetValueBySetter<float>::create(12.5f, [&](float p) { position = p; });
    // This variant writes through a plain pointer, so the flag must outlive the action and its
    // copies.
    auto* raise = SetValue<bool>::make(true, &flag);
    // Kept for the copies below, after the sequence has let go of them.
    const engine::RefPtr<SetValueBySetter<std::string>> keptSound(sound);
    const engine::RefPtr<SetValue<bool>> keptRaise(raise);
    carrier->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), sound, place, raise));
    seconds(0.4f);
    // The delay of 0.5 s is not over at 0.4 s; at 0.6 s all three steps have run.
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(flag);
    seconds(0.2f);
    EXPECT_EQ(played, std::vector<std::string>{"bomb_ready"});
    EXPECT_FLOAT_EQ(position, 12.5f);
    EXPECT_TRUE(flag);

    // Copies and reverses act the same.
    flag = false;
    // The reversed sound step plays the name a second time, and the clone writes to the same flag
    // as its original, which was lowered just before.
    carrier->runAction(engine::Sequence::create(keptSound->reverse(), keptRaise->clone()));
    seconds(0.1f);
    EXPECT_EQ(played.size(), 2u);
    EXPECT_TRUE(flag);
}

}  // namespace

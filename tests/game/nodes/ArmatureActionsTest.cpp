/*
 * Plays movements on small armatures and checks which movement runs, how long it lasts and whether
 * the armature is then taken out of the scene. The armature data is inline text without pictures,
 * registered before each test and removed after it. Because the host advances one frame at a time,
 * the tests count a movement's length in steps and look just before and just after it should end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "game/nodes/CustomActions.h"
#include "game/props/RoleArmature.h"
#include "tests/support/LogCapture.h"

namespace {

// At 60 frames a second, as the host steps: "pop" lasts 10 steps, "spin" 6 and loops.
constexpr const char* kEffects = R"({
  "frameRate": 60, "sheets": [],
  "armatures": [ { "name": "effect", "bones": [ { "name": "body", "displays": [] } ],
    "movements": [ { "name": "pop", "duration": 10, "loop": false, "bones": {} },
                   { "name": "spin", "duration": 6, "loop": true, "bones": {} } ] } ]
})";
// The key under which the inline data is registered. SetUp and TearDown must use the same one, or
// the data would stay behind in the shared manager.
constexpr const char* kEffectsFile = "views-effects.ExportJson";

class ArmatureActionsTest : public ::testing::Test {
protected:
    // The data has to be registered before any armature is created, since "effect" is looked up by
    // name. Running the scene and stepping once makes it current before a test adds nodes.
    void SetUp() override {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfoFromText(kEffects, kEffectsFile);
        scene = engine::Scene::create();
        host.runScene(scene);
        host.step(1);
    }
    void TearDown() override {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kEffectsFile);
    }

    // In the running scene, kept alive by the test so that it can be inspected after removal.
    engine::Armature* addEffect() {
        auto* armature = engine::Armature::create("effect");
        kept.emplace_back(armature);
        scene->addChild(armature);
        return armature;
    }
    static engine::ArmatureAnimation& animation(engine::Armature* armature) {
        return *armature->getAnimation();
    }

    testsupport::LogCapture logs;
    engine::HeadlessHost host;
    engine::Scene* scene = nullptr;
    // Declared last and so destroyed first: the armatures are let go while the host still exists.
    std::vector<engine::RefPtr<engine::Armature>> kept;
};

TEST_F(ArmatureActionsTest, PlayArmaturePlaysByNameOrTheFirstWithTheMovementsOwnLooping) {
    struct Case {
        std::string name;
        std::string played;
        bool stillPlayingAfterTwentySteps;
    };
    // An empty name picks the first movement in the data, "pop", which ends after 10 steps and has
    // stopped by the check. "spin" loops after every 6 steps and is still playing.
    for (const auto& c : std::vector<Case>{{"", "pop", false}, {"spin", "spin", true}}) {
        SCOPED_TRACE(c.name);
        engine::Armature* armature = addEffect();
        armature->runAction(PlayArmature::create(c.name));
        host.step(1);
        EXPECT_EQ(animation(armature).getCurrentMovementID(), c.played);
        host.step(20);
        EXPECT_EQ(animation(armature).isPlaying(), c.stillPlayingAfterTwentySteps);
        EXPECT_EQ(armature->getParent(), scene);  // playing alone never removes
    }
}

TEST_F(ArmatureActionsTest, AReversedSequenceReplaysTheSameMovement) {
    engine::Armature* armature = addEffect();
    auto* sequence = engine::Sequence::create(engine::DelayTime::create(0.05f), PlayArmature::create("spin"));
    // Reversed, the movement comes first and the delay second. 0.05 seconds is 3 frames, so 6
    // steps cover the whole sequence in either order; what counts is that the reverse of playing
    // "spin" is still playing "spin".
    armature->runAction(sequence->reverse());
    host.step(6);
    EXPECT_EQ(animation(armature).getCurrentMovementID(), "spin");
}

TEST_F(ArmatureActionsTest, PlayArmatureOnAPlainNodeIsLoggedAndHarmless) {
    auto* plain = engine::Node::create();
    // The log message quotes the node's name, so the node needs one for the check to find.
    plain->setName("plain");
    scene->addChild(plain);
    plain->runAction(PlayArmature::create("pop"));
    host.step(1);
    EXPECT_TRUE(logs.contains("'plain' is not an armature"));
}

TEST_F(ArmatureActionsTest, AutoRemoveWaitsForTheCompleteEventNotStartOrLoops) {
    engine::Armature* looping = addEffect();
    engine::Armature* once = addEffect();
    int earlierHandlerCalls = 0;
    // Set before setAutoRemove on purpose: that call takes over the armature's single movement
    // handler, so this one must never be called.
    animation(once).setMovementEventCallFunc(
        [&](engine::MovementEventType, const std::string&) { ++earlierHandlerCalls; });
    ArmatureAction::setAutoRemove(looping);
    ArmatureAction::setAutoRemove(once);
    // With -1 the movements keep the looping given in their data: "spin" goes on and "pop" ends by
    // itself.
    ArmatureAction::play(looping, "spin", -1);
    ArmatureAction::play(once, "pop", -1);

    host.step(8);  // "spin" has looped, "pop" has started
    EXPECT_EQ(looping->getParent(), scene);
    EXPECT_EQ(once->getParent(), scene);
    // 12 steps in all, past the 10 of "pop". Removal must also stop the armature's actions, as the
    // test's reference keeps the object alive.
    host.step(4);
    EXPECT_EQ(once->getParent(), nullptr);
    EXPECT_EQ(once->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(earlierHandlerCalls, 0);  // replaced, not chained
    // By now "spin" has been round several times; finishing a loop must not count as completing.
    host.step(30);
    EXPECT_EQ(looping->getParent(), scene);
}

TEST_F(ArmatureActionsTest, PlayAndAutoRemovePlaysOnceEvenALoopingMovement) {
    struct Case {
        std::string name;
        std::string played;
        int stepsToComplete;
    };
    using PlayAndRemove = void (*)(engine::Armature*, const std::string&);
    // The digger roles' helper is the same operation.
    for (PlayAndRemove playAndAutoRemove :
         {&ArmatureAction::playAndAutoRemove, &role_armature::playAndAutoRemove}) {
        // Unlike plain playing, this helper overrides the movement's own looping, so "spin"
        // completes after its 6 steps instead of going on.
        for (const auto& c : std::vector<Case>{{"", "pop", 10}, {"spin", "spin", 6}}) {
            SCOPED_TRACE(c.name);
            engine::Armature* armature = addEffect();
            playAndAutoRemove(armature, c.name);
            EXPECT_EQ(animation(armature).getCurrentMovementID(), c.played);
            // Looks two steps before the end and one step after it: "pop" is checked at 8 and 11
            // steps, "spin" at 4 and 7. The gap leaves room for the frame on which the removal
            // happens.
            host.step(c.stepsToComplete - 2);
            EXPECT_EQ(armature->getParent(), scene);
            host.step(3);
            EXPECT_EQ(armature->getParent(), nullptr);
        }
    }
}

TEST_F(ArmatureActionsTest, PlayAndAutoRemoveOfNullDoesNothing) {
    ArmatureAction::playAndAutoRemove(nullptr, "x");
    ArmatureAction::setAutoRemove(nullptr);
    host.step(1);
    // Null is accepted quietly: not even a log line is written.
    EXPECT_TRUE(logs.lines().empty());
}

}  // namespace

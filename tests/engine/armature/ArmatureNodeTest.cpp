/*
 * Runs armatures as nodes in a live scene on the headless host and checks what their bones and
 * displays look like after a number of frames. The fixture loads the walker, starts an empty
 * scene, and addWalker puts an armature into it. host.step then drives the player through the
 * director instead of direct update calls, and one step again advances a movement by one frame.
 * The tests read positions, display nodes and displayed tints back from the node tree.
 */
#include <gtest/gtest.h>

#include "engine/armature/Armature.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/engine/armature/ArmatureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class ArmatureNodeTest : public testing::WalkerFixture {
protected:
    // The base SetUp goes first because Armature::create looks the walker up by name in the data
    // manager. One step runs before a test adds its armature, so frames count from its play call.
    void SetUp() override {
        WalkerFixture::SetUp();
        scene = Scene::create();
        host.runScene(scene);
        host.step();
    }
    // An armature in the running scene.
    Armature* addWalker() {
        Armature* armature = Armature::create("walker");
        scene->addChild(armature);
        return armature;
    }

    // TearDown clears the data manager before this member is destroyed, so armatures still in the
    // scene outlive the registration of their description.
    HeadlessHost host;
    Scene* scene = nullptr;
};

TEST_F(ArmatureNodeTest, BonesAreNodesInTheDescribedTree) {
    Armature* armature = addWalker();
    Bone* body = armature->getBone("body");
    Bone* arm = armature->getBone("arm");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    // A root bone hangs directly off the armature, and a child bone off its parent bone.
    EXPECT_EQ(body->getParent(), armature);
    EXPECT_EQ(arm->getParentBone(), body);
    EXPECT_EQ(arm->getLocalZOrder(), -1);
    EXPECT_EQ(body->getPosition(), Vec2(10, 20));
    EXPECT_EQ(armature->getBone("nope"), nullptr);
    EXPECT_EQ(armature->getBones().size(), 3u);
}

TEST_F(ArmatureNodeTest, AnUnknownArmatureIsEmptyWithOneLogLine) {
    testsupport::LogCapture log;
    Armature* armature = Armature::create("ghost");
    scene->addChild(armature);
    armature->getAnimation()->playWithIndex(0);
    host.step(3);
    // Creating, playing by index and three steps together log one line, so a missing description
    // does not fill the log frame by frame.
    EXPECT_EQ(log.count("armature 'ghost' is not described"), 1u);
    EXPECT_TRUE(armature->getBones().empty());
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 0);
}

TEST_F(ArmatureNodeTest, StepsWithTheDirectorPausesWithItsNodeAndStopsWhenRemoved) {
    Armature* armature = addWalker();
    Bone* body = armature->getBone("body");
    armature->getAnimation()->play("jump");
    host.step(4);
    // Four frames at 5 a frame give y 20. Three paused steps add nothing, and the one after
    // resuming goes on to frame 5 and y 25.
    EXPECT_NEAR(body->getPositionY(), 20.0f, 1e-3);

    armature->pause();
    host.step(3);
    EXPECT_NEAR(body->getPositionY(), 20.0f, 1e-3);
    armature->resume();
    host.step(1);
    EXPECT_NEAR(body->getPositionY(), 25.0f, 1e-3);

    // Keeps the armature alive while it has no parent, since removal gives up the scene's hold on
    // it.
    RefPtr<Armature> kept(armature);
    armature->removeFromParent();
    // Adding it back does not start the player again: three running frames would have taken y from
    // 25 to 40.
    scene->addChild(armature);
    host.step(3);
    // Cleaned up on removal: the player no longer steps.
    EXPECT_NEAR(body->getPositionY(), 25.0f, 1e-3);
}

TEST_F(ArmatureNodeTest, ANodeAddedAsADisplayMovesWithItsBone) {
    Armature* armature = addWalker();
    Label* label = Label::createWithSystemFont("hello", "", 24);
    Bone* txt = armature->getBone("txt");
    txt->addDisplay(label, 0);
    // The bone rests with no display chosen, so the added node has to be selected before it is
    // shown.
    txt->changeDisplayWithIndex(0);
    EXPECT_EQ(txt->getDisplayRenderNode(), label);
    armature->setPosition(300, 400);
    armature->getAnimation()->play("walk");
    host.step(5);
    // txt sits at (0, 40) in body, body at (50, 20) in the armature.
    const Vec2 world = label->convertToWorldSpaceAR(Vec2());
    // The offsets add up from armature to body to txt: 300 + 50 + 0 = 350 across and 400 + 20 + 40
    // = 460 up.
    EXPECT_NEAR(world.x, 350.0f, 1e-2);
    EXPECT_NEAR(world.y, 460.0f, 1e-2);
}

TEST_F(ArmatureNodeTest, DisplaysFollowTheKeyframesAndAHiddenRenderNodeStaysHidden) {
    Armature* armature = addWalker();
    Bone* arm = armature->getBone("arm");
    Node* first = arm->getDisplayRenderNode();
    ASSERT_NE(first, nullptr);
    // Visibility set from outside must survive the bone swapping this display out at frame 4 and
    // back in when walk loops at frame 10.
    first->setVisible(false);
    armature->getAnimation()->play("walk");
    host.step(5);
    EXPECT_EQ(arm->getDisplayIndex(), 1);
    EXPECT_NE(arm->getDisplayRenderNode(), first);
    host.step(5);  // loops back to display 0
    EXPECT_EQ(arm->getDisplayRenderNode(), first);
    EXPECT_FALSE(first->isVisible());

    testsupport::LogCapture log;
    // arm has two displays, so index 5 is out of range: the bone then shows nothing and the log
    // says so.
    arm->changeDisplayWithIndex(5);
    EXPECT_EQ(arm->getDisplayRenderNode(), nullptr);
    EXPECT_TRUE(log.contains("no display 5"));

    // A bone that has no displays at all (a root that only carries the others) is keyed with
    // the default display 0 by every keyframe; that is not a fault worth a line.
    armature->getBone("txt")->changeDisplayWithIndex(0, true);
    EXPECT_FALSE(log.contains("'txt'"));
}

// arm is a child of body, yet at the end of jump only the body's display has faded to 0. The keyed
// opacity therefore acts on the display and is not passed down the bone tree.
TEST_F(ArmatureNodeTest, KeyframeOpacityTintsTheDisplayButNotTheChildBones) {
    Armature* armature = addWalker();
    armature->getAnimation()->play("jump");
    host.step(10);
    Node* armDisplay = armature->getBone("arm")->getDisplayRenderNode();
    ASSERT_NE(armDisplay, nullptr);
    EXPECT_EQ(armDisplay->getDisplayedOpacity(), 255);
    Node* bodyDisplay = armature->getBone("body")->getDisplayRenderNode();
    ASSERT_NE(bodyDisplay, nullptr);
    EXPECT_EQ(bodyDisplay->getDisplayedOpacity(), 0);
}

TEST_F(ArmatureNodeTest, TheArmaturesOwnTintReachesDisplaysWhoseKeyedTintStaysTheSame) {
    Armature* armature = addWalker();
    armature->getAnimation()->play("walk");
    host.step(3);
    Node* armDisplay = armature->getBone("arm")->getDisplayRenderNode();
    ASSERT_NE(armDisplay, nullptr);
    armature->setOpacity(128);
    armature->setColor({255, 0, 100});
    host.step(4);
    // Fetched again because walk switches the arm to its other display at frame 4, between step 3
    // and step 7.
    armDisplay = armature->getBone("arm")->getDisplayRenderNode();
    ASSERT_NE(armDisplay, nullptr);
    EXPECT_EQ(armDisplay->getDisplayedOpacity(), 128);
    EXPECT_EQ(armDisplay->getDisplayedColor(), (Color3B{255, 0, 100}));
    // A keyed change on top of the armature's own: the body fades out as it jumps.
    armature->getAnimation()->play("jump");
    host.step(10);
    Node* bodyDisplay = armature->getBone("body")->getDisplayRenderNode();
    ASSERT_NE(bodyDisplay, nullptr);
    EXPECT_EQ(bodyDisplay->getDisplayedOpacity(), 0);
    armature->setOpacity(255);
    // jump has ended by now, so a changed armature opacity must still reach the displays. The arm
    // returns to 255, while the body's keyed 0 keeps it at 0 whatever the armature has.
    host.step(1);
    EXPECT_EQ(armature->getBone("arm")->getDisplayRenderNode()->getDisplayedOpacity(), 255);
    EXPECT_EQ(bodyDisplay->getDisplayedOpacity(), 0);
}

TEST_F(ArmatureNodeTest, AnArmatureMayRemoveItselfWhenItsMovementCompletes) {
    Armature* armature = addWalker();
    // The removal happens inside the player's own update and may drop the last hold on the
    // armature, so the update has to survive it. The lambda takes a plain pointer, as a counted
    // one would let the armature keep itself alive.
    armature->getAnimation()->setMovementEventCallFunc(
        [armature](MovementEventType type, const std::string&) {
            if (type == MovementEventType::Complete) armature->removeFromParent();
        });
    armature->getAnimation()->play("jump");
    // Completion comes on step 10, and two more steps run with the armature gone.
    host.step(12);
    EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
}  // namespace engine

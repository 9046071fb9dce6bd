/*
 * Tests the pair of digging roles: which class and armature an avatar id and a side give, how
 * strikes take turns, and how tools, water and drops swap the armatures. SetUp starts a play, so a
 * test begins with both roles in place. The tests change the fixture's world through flags such as
 * inWater or onRock, call updateRoleState or roleDig, and step the host to let time pass. Results
 * are read back from armature names, movement ids and speed scales, and from the sounds and
 * particles the fixture has recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/scene/Sprite.h"
#include "game/props/StateRoles.h"
#include "game/props/ToolRoles.h"
#include "tests/game/props/PropsTestSupport.h"

namespace {

using props_test::PropsTest;

// The result is a reference, so read it before the role is replaced or starts another movement.
const std::string& movementOf(const Role* role) {
    return role->getArmature()->getAnimation()->getCurrentMovementID();
}
float speedOf(const Role* role) { return role->getArmature()->getAnimation()->getSpeedScale(); }
// A missing role reads as "none", so a failed comparison prints a name and the null pointer is not
// followed.
std::string armatureOf(const Role* role) { return role ? role->getArmature()->getArmatureName() : "none"; }

class RoleControlorTest : public PropsTest {
protected:
    // The base set-up goes first because startPlay builds on it. A test that needs other saved
    // data has to start the play a second time.
    void SetUp() override {
        PropsTest::SetUp();
        startPlay();
    }
    // Leaves the last strike's effect fire and the strikes return to idle.
    void settle() { host.stepSeconds(0.5f); }
    // rfind with position 0 can match only at the very start of a name, so "attack_dirt_" counts
    // "attack_dirt_3" whatever number the stroke picked.
    long soundsLike(const std::string& prefix) const {
        return std::count_if(sound->effects.begin(), sound->effects.end(),
                             [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
    }
};

// Runs each avatar id on both sides and checks the concrete class, the armature name, the shadow
// and the first movement. "lv4" has no role and must give null, not some default tool.
TEST_F(RoleControlorTest, EveryAvatarMakesItsClassOnBothSides) {
    struct Case {
        const char* avatar;
        // Lambdas without captures convert to this plain function pointer, which lets each row
        // carry its own dynamic_cast.
        bool (*isClass)(Role*);
        const char* movement;
        float speed;
        bool shadowShown;
    };
    // An empty movement means that a fresh role has none current yet, as for lv3 and lv5. Only the
    // diao_luo role hides its shadow.
    const std::vector<Case> cases = {
        {"lv1", [](Role* r) { return dynamic_cast<PropLV1*>(r) != nullptr; }, "idle", 0.5f, true},
        {"lv2", [](Role* r) { return dynamic_cast<PropLV2*>(r) != nullptr; }, "idle", 0.75f, true},
        {"lv3", [](Role* r) { return dynamic_cast<PropLV3*>(r) != nullptr; }, "", 1.0f, true},
        {"lv5", [](Role* r) { return dynamic_cast<PropLV5*>(r) != nullptr; }, "", 1.0f, true},
        {"hai_pa", [](Role* r) { return dynamic_cast<PropFear*>(r) != nullptr; }, "dig", 2.0f, true},
        {"diao_luo", [](Role* r) { return dynamic_cast<PropDrop*>(r) != nullptr; }, "dig1", 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avatar);
        for (const char* side : {"left", "right"}) {
            const engine::RefPtr<Role> role(createRoleByPropID(c.avatar, side));
            ASSERT_TRUE(role);
            EXPECT_TRUE(c.isClass(role.get()));
            EXPECT_EQ(armatureOf(role.get()), std::string("ani_") + c.avatar + "_" + side);
            // The sign mirrors the shadow: left gives -1 and (-100, 10), right gives 1 and (100,
            // 10).
            const int sideSign = std::string(side) == "left" ? -1 : 1;
            EXPECT_EQ(role->getSide(), sideSign);
            EXPECT_EQ(role->getShadow()->getPosition(),
                      engine::Vec2(100.0f * static_cast<float>(sideSign), 10.0f));
            EXPECT_EQ(role->getShadow()->isVisible(), c.shadowShown);
            EXPECT_EQ(movementOf(role.get()), c.movement);
            EXPECT_EQ(speedOf(role.get()), c.speed);
        }
    }
    EXPECT_EQ(createRoleByPropID("lv4", "left"), nullptr);
    // Any side name but "left" is the right side, and names the armature as given.
    const engine::RefPtr<Role> middle(createRoleByPropID("lv1", "middle"));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->getSide(), 1);
    EXPECT_EQ(armatureOf(middle.get()), "ani_lv1_middle");
}

// One role strikes per dig while the other stays idle. The strike plays at speed 1, and the return
// to idle has to restore lv1's own idle speed of 0.5.
TEST_F(RoleControlorTest, DigsAlternateLeftAndRightAndStrikesReturnToIdle) {
    const std::vector<const char*> expected = {"left", "right", "left", "right"};
    for (const char* side : expected) {
        SCOPED_TRACE(side);
        roles().roleDig();
        const Role* striking = std::string(side) == "left" ? roles().getLeftRole() : roles().getRightRole();
        const Role* resting = std::string(side) == "left" ? roles().getRightRole() : roles().getLeftRole();
        EXPECT_EQ(movementOf(striking), "dig");
        EXPECT_EQ(speedOf(striking), 1.0f);
        EXPECT_EQ(movementOf(resting), "idle");
        settle();
        EXPECT_EQ(movementOf(striking), "idle");
        EXPECT_EQ(speedOf(striking), 0.5f);
    }
    // The turn runs 0, 1, 0, 1 and is back at 0 after four digs, so the next strike would be on
    // the left again.
    EXPECT_EQ(roles().getDigTurn(), 0);
}

// Going into the water swaps both armatures for the swimming ones, and a tool pushed there alters
// only the stroke speed. The new tool's armature shows once the roles are out of the water.
TEST_F(RoleControlorTest, SwimmingBothRolesStrikeTogetherAndToolChangesOnlyChangeTheSpeed) {
    // The flag has to be stored before the PropControlor is built, hence the destroy and the
    // second startPlay.
    userData().setBoolByTag("prop_lv2_actived", true);
    PropControlor::destroyInstance();
    startPlay();
    world->inWater = true;
    // Setting the flag is not enough: this call compares it with the roles' state and, on entry,
    // plays one splash sound, starts the loop and adds a splash for each role.
    roles().updateRoleState();
    EXPECT_TRUE(roles().isInWater());
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_you_yong_left");
    EXPECT_EQ(sound->effects, std::vector<std::string>{"water_in"});
    EXPECT_EQ(sound->music, std::vector<std::string>{"water_swim loop"});
    ASSERT_EQ(particles->added.size(), 2u);
    for (const auto& splash : particles->added) {
        EXPECT_EQ(splash.parent, roleContainer);
        EXPECT_EQ(splash.file, "inWater.plist");
        EXPECT_EQ(splash.z, -1);
    }
    EXPECT_EQ(particles->added[0].position, engine::Vec2(-85.0f, 60.0f));
    EXPECT_EQ(particles->added[1].position, engine::Vec2(85.0f, 60.0f));
    // "dig" has 12 frames: 12 / 60 / swimInterval 2.
    EXPECT_FLOAT_EQ(speedOf(roles().getLeftRole()), 0.1f);

    const int turn = roles().getDigTurn();
    roles().roleDig();
    EXPECT_EQ(roles().getDigTurn(), (turn + 1) % 2);

    // The same 12 frames give 12 / 60 / 1 = 0.2, twice the speed before, while the swimming
    // armature stays.
    props().pushProp("lv2");  // swimInterval 1
    host.step();
    EXPECT_EQ(armatureOf(roles().getRightRole()), "ani_you_yong_right");
    EXPECT_FLOAT_EQ(speedOf(roles().getRightRole()), 0.2f);

    world->inWater = false;
    roles().updateRoleState();
    EXPECT_FALSE(roles().isInWater());
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_lv2_left");
    EXPECT_EQ(sound->effects.back(), "water_out");
    EXPECT_EQ(sound->music.back(), "stop");
}

// The drop armature holds until endDrop or until the roles reach water that has both inWater and
// wetWater set. Tools pushed in between are remembered and not shown.
TEST_F(RoleControlorTest, DuringADropToolChangesWaitAndOnlyWetWaterTurnsItIntoSwimming) {
    roles().startDrop(true);
    EXPECT_TRUE(roles().isDropping());
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_diao_luo_left");
    // The bone "san" carries the parachute. startDrop(true) begins with it hidden, whereas
    // startDrop(false) in the next test leaves it visible.
    auto* parachute = roles().getLeftRole()->getArmature()->getBone("san")->getDisplayRenderNode();
    ASSERT_NE(parachute, nullptr);
    EXPECT_FALSE(parachute->isVisible());
    // By 0.3 s the opening "dig1" has given way to "dig2", which runs at half speed.
    host.stepSeconds(0.3f);
    EXPECT_EQ(movementOf(roles().getLeftRole()), "dig2");
    EXPECT_EQ(speedOf(roles().getLeftRole()), 0.5f);

    props().pushProp("lv2");
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_diao_luo_left");

    world->inWater = true;
    world->wetWater = false;
    roles().updateRoleState();
    EXPECT_FALSE(roles().isInWater());
    world->wetWater = true;
    roles().updateRoleState();
    EXPECT_TRUE(roles().isInWater());
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_you_yong_left");

    // Leaving the water is not looked at until the drop has ended.
    world->inWater = false;
    roles().updateRoleState();
    EXPECT_TRUE(roles().isInWater());
    // Once the drop is over, the next update sees the dry world and brings out lv2, the tool
    // pushed during the fall.
    roles().endDrop();
    roles().updateRoleState();
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_lv2_left");
}

// endDrop alone must show the tool here, with no updateRoleState after it, because the roles never
// entered the water.
TEST_F(RoleControlorTest, ADropAfterABombKeepsTheParachuteAndEndDropShowsTheNewTool) {
    roles().setRole(RoleControlor::kFearAvatar);
    EXPECT_EQ(movementOf(roles().getLeftRole()), "dig");
    roles().startDrop(false);
    auto* parachute = roles().getRightRole()->getArmature()->getBone("san")->getDisplayRenderNode();
    ASSERT_NE(parachute, nullptr);
    EXPECT_TRUE(parachute->isVisible());
    props().pushProp("lv2");
    EXPECT_EQ(armatureOf(roles().getRightRole()), "ani_diao_luo_right");
    roles().endDrop();
    EXPECT_EQ(armatureOf(roles().getRightRole()), "ani_lv2_right");
}

// An effect fires a short delay after its strike, and each role can have one waiting. The third
// strike falls on the left role again, so its waiting effect fires at once, giving 1. After 0.1 s
// the right one and the second left one follow, giving 3.
TEST_F(RoleControlorTest, ASecondStrikeWithinTheDelayFiresTheFirstEffectAtOnce) {
    roles().roleDig();  // left
    roles().roleDig();  // right
    EXPECT_EQ(soundsLike("attack_dirt_"), 0);
    roles().roleDig();  // left again, 0 s after its first strike
    EXPECT_EQ(soundsLike("attack_dirt_"), 1);
    host.stepSeconds(0.1f);
    EXPECT_EQ(soundsLike("attack_dirt_"), 3);
}

// An effect is added only while the container has fewer than four children, and plain nodes count
// as much as effects: 3 becomes 4, but 4 stays 4. The stroke's sound plays either way.
TEST_F(RoleControlorTest, TheEffectLimitCountsTheParticleContainersChildren) {
    struct Case {
        int childrenBefore;
        std::size_t childrenAfter;
    };
    for (const auto& c : std::vector<Case>{{0, 1}, {3, 4}, {4, 4}}) {
        SCOPED_TRACE(c.childrenBefore);
        particleContainer->removeAllChildren();
        for (int i = 0; i < c.childrenBefore; ++i) particleContainer->addChild(engine::Node::create());
        sound->effects.clear();
        roles().roleDig();
        host.stepSeconds(0.1f);
        EXPECT_EQ(particleContainer->getChildrenCount(), c.childrenAfter);
        EXPECT_EQ(soundsLike("attack_dirt_"), 1);
    }
}

TEST_F(RoleControlorTest, StrokeSoundsFollowTheToolAndTheRock) {
    // The last two fields count the nodes one stroke adds: armatures in the particle container,
    // onMapView in the map's view.
    struct Case {
        const char* avatar;
        bool onRock;
        const char* sound;
        std::size_t armatures;
        std::size_t onMapView;
    };
    // r is 0.75 throughout: "%d" is 1 + int(0.75 × 3) = 3, and lv2 picks its third sound.
    const std::vector<Case> cases = {
        {"lv1", false, "attack_dirt_3", 1, 0},
        {"lv1", true, "attack_mineral_3", 1, 0},
        {"lv2", false, "attack_mineral_1", 2, 0},
        {"lv3", false, "detonate", 1, 1},
        {"lv5", false, "ak47", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.avatar) + (c.onRock ? " on rock" : ""));
        // Both containers are emptied for each row, as leftovers would falsify the counts and use
        // up the effect limit.
        particleContainer->removeAllChildren();
        world->view->removeAllChildren();
        roles().setRole(c.avatar);
        world->onRock = c.onRock;
        sound->effects.clear();
        roles().roleDig();
        // Long enough for the delayed effect to fire, yet short enough that its armatures have not
        // removed themselves.
        host.stepSeconds(0.06f);
        // Comparing the whole list also rules out a second sound. The list was cleared after
        // setRole, so only the stroke can fill it.
        EXPECT_EQ(sound->effects, std::vector<std::string>{c.sound});
        EXPECT_EQ(particleContainer->getChildrenCount(), c.armatures);
        // The second lv3 effect goes to the map view, in front of the layers.
        ASSERT_EQ(world->view->getChildrenCount(), c.onMapView);
        if (c.onMapView > 0) {
            EXPECT_EQ(world->view->getChildren()[0]->getLocalZOrder(), 5);
        }
    }
}

// With r at 0.75 the place is (0.75 × 40 − 20, 0.75 × 10 − 15) = (10, -7.5) and the scale is 0.5 +
// 0.75 × 0.2 = 0.65, with a plus sign.
TEST_F(RoleControlorTest, EffectArmaturesArePlacedScaledAndRemoveThemselves) {
    roles().roleDig();
    host.stepSeconds(0.06f);
    ASSERT_EQ(particleContainer->getChildrenCount(), 1u);
    const engine::Node* effect = particleContainer->getChildren()[0];
    // (r × 40 − 20, r × 10 − 15), scale 0.5 + r × 0.2, sign + for r ≥ 0.5.
    EXPECT_FLOAT_EQ(effect->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(effect->getPositionY(), -7.5f);
    EXPECT_FLOAT_EQ(effect->getScaleX(), 0.65f);
    EXPECT_FLOAT_EQ(effect->getScaleY(), 0.65f);
    // The effect takes itself out of the container during this step, so the pointer above must not
    // be used after it.
    host.stepSeconds(0.5f);
    EXPECT_EQ(particleContainer->getChildrenCount(), 0u);
}

TEST_F(RoleControlorTest, TheStrongestToolJumpsWithEveryStrike) {
    roles().setRole("lv5");
    // Taken after setRole, which replaces the roles; an earlier pointer would belong to the old
    // tool.
    Role* left = roles().getLeftRole();
    roles().roleDig();
    EXPECT_EQ(left->getShadow()->getOpacity(), 255);
    host.stepSeconds(0.2f);
    // Up by a fifth of the way to 180.
    EXPECT_NEAR(left->getArmature()->getPositionY(), 36.0f, 1.0f);
    // At 0.55 s in all the jump is over and the armature must be back on the ground, with no
    // height left to add up over many strikes.
    host.stepSeconds(0.35f);
    EXPECT_NEAR(left->getArmature()->getPositionY(), 0.0f, 1e-3f);
}

// In the water the armature stays the swimming one through setRole and startDrop alike. startDrop
// still sets the dropping state, so isDropping can be true while the swimming armature shows.
TEST_F(RoleControlorTest, SetRoleIsIgnoredWhileSwimming) {
    world->inWater = true;
    roles().updateRoleState();
    roles().setRole("lv2");
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_you_yong_left");
    roles().startDrop(true);
    EXPECT_EQ(armatureOf(roles().getLeftRole()), "ani_you_yong_left");
    EXPECT_TRUE(roles().isDropping());
}

}  // namespace

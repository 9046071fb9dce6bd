/*
 * Gives each tool role its idle behaviour, its strike and its row of stroke effects. LV1 and LV2
 * loop "idle" at their own speed from init on and return to it after a strike; LV3 and LV5 start
 * no idle movement. LV5 adds a jump that stacks when strikes come quickly. The effects go through
 * scheduleDigEffect, so the sound and armatures come slightly after the strike begins.
 */
#include "game/props/ToolRoles.h"

#include <cstdint>

#include "engine/action/ActionEase.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Sprite.h"
#include "game/props/RoleArmature.h"
#include "game/props/StrokeEffects.h"

namespace {

// Used both at the start and after a strike, so that the two idles match.
constexpr float kLV1IdleSpeed = 0.5f;
constexpr float kLV2IdleSpeed = 0.75f;
// The height the jump of the strongest tool is measured against.
constexpr float kJumpHeight = 180.0f;

void startIdle(engine::Armature* armature, float speed) {
    role_armature::setSpeed(armature, speed);
    role_armature::play(armature, "idle", true);
}

}  // namespace

PropLV1* PropLV1::create(const std::string& name, int side) { return createRole<PropLV1>(name, side); }

bool PropLV1::init(const std::string& name, int side) {
    if (!Role::init(name, side)) return false;
    startIdle(getArmature(), kLV1IdleSpeed);
    return true;
}

void PropLV1::dig() {
    Role::dig();
    // The strike plays at full speed, so the idle speed has to be handed over again for the
    // return.
    returnToIdleAfterStrike(kLV1IdleSpeed);
}

void PropLV1::showDigEffect() {
    scheduleDigEffect([this] { stroke_effects::show(StrokeEffectRow::LV1, *this); });
}

PropLV2* PropLV2::create(const std::string& name, int side) { return createRole<PropLV2>(name, side); }

bool PropLV2::init(const std::string& name, int side) {
    if (!Role::init(name, side)) return false;
    startIdle(getArmature(), kLV2IdleSpeed);
    return true;
}

void PropLV2::dig() {
    Role::dig();
    returnToIdleAfterStrike(kLV2IdleSpeed);
}

void PropLV2::showDigEffect() {
    scheduleDigEffect([this] { stroke_effects::show(StrokeEffectRow::LV2, *this); });
}

PropLV3* PropLV3::create(const std::string& name, int side) { return createRole<PropLV3>(name, side); }

bool PropLV3::init(const std::string& name, int side) { return Role::init(name, side); }

void PropLV3::dig() { Role::dig(); }

void PropLV3::showDigEffect() {
    scheduleDigEffect([this] { stroke_effects::show(StrokeEffectRow::LV3, *this); });
}

PropLV5* PropLV5::create(const std::string& name, int side) { return createRole<PropLV5>(name, side); }

bool PropLV5::init(const std::string& name, int side) { return Role::init(name, side); }

void PropLV5::dig() {
    Role::dig();
    engine::Armature* armature = getArmature();
    // Read before the running jump is stopped, so the new one carries on from the armature's
    // present place.
    const float x = armature->getPositionX();
    const float y = armature->getPositionY();
    // The old jump must end first, or two moves would pull at the same armature.
    armature->stopActionByTag(kEffectActionTag);
    // A strike during a jump starts from where the jump got to, so fast strikes climb higher.
    auto* jump = engine::Sequence::create(
        engine::EaseQuarticActionOut::create(engine::MoveTo::create(0.2f, {x, y + (kJumpHeight - y) * 0.2f})),
        engine::EaseQuarticActionIn::create(engine::MoveTo::create(0.3f, {0.0f, 0.0f})));
    // The tag is what lets the next strike find and stop this jump. The rise covers a fifth of the
    // height left: from 0 it goes to 36, and a strike at that top leads to 36 + 144 × 0.2 = 64.8.
    // Rising this way approaches 180 without passing it. The fall always aims at (0, 0).
    jump->setTag(kEffectActionTag);
    armature->runAction(jump);
    // Uses the height at the moment of the strike and is not updated during the jump: 255 on the
    // ground, about 204 at a height of 36. The cast needs y between 0 and 180.
    getShadow()->setOpacity(static_cast<std::uint8_t>((1.0f - y / kJumpHeight) * 255.0f));
}

void PropLV5::showDigEffect() {
    scheduleDigEffect([this] { stroke_effects::show(StrokeEffectRow::LV5, *this); });
}

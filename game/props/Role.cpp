/*
 * Builds a digger out of a shadow and an armature and runs its strike. init must have succeeded
 * before dig and returnToIdleAfterStrike, which hand the armature on unchecked. The strike plays
 * through dig, its effect follows a moment later through scheduleDigEffect, and the handler set by
 * returnToIdleAfterStrike brings the idle movement back.
 */
#include "game/props/Role.h"

#include "engine/action/DelayTime.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Sequence.h"
#include "engine/armature/Armature.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/props/RoleArmature.h"

namespace {

// The shadow comes from a loaded sheet when it is there, else from its own picture.
engine::Sprite* makeShadow() {
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(Role::kShadowPicture)) {
        return engine::Sprite::createWithSpriteFrameName(Role::kShadowPicture);
    }
    return engine::Sprite::create(Role::kShadowPicture);
}

}  // namespace

bool Role::init(const std::string& name, int side) {
    if (!engine::Node::init()) return false;
    _shadow = makeShadow();
    if (!_shadow) return false;
    addChild(_shadow);
    // The sign of side picks the direction: 1 puts the shadow at x 100, -1 at x -100.
    _shadow->setPosition(static_cast<float>(side) * 100.0f, 10.0f);
    _armature = role_armature::create(name);
    if (!_armature) return false;
    addChild(_armature);
    _side = side;
    return true;
}

void Role::dig() {
    // The idle movement may have left another speed set.
    role_armature::setSpeed(_armature, 1.0f);
    role_armature::play(_armature, "dig", false);
}

void Role::scheduleDigEffect(std::function<void()> effect) {
    // Stepping a pending effect by a whole second runs out its 0.05 s delay, so it fires now.
    while (engine::Action* pending = getActionByTag(kEffectActionTag)) {
        const engine::RefPtr<engine::Action> held(pending);
        if (!held->isDone()) held->step(1.0f);
        // Without this the loop would find the same action again and never end.
        stopAction(held.get());
    }
    auto* sequence = engine::Sequence::create(engine::DelayTime::create(0.05f),
                                              engine::CallFunc::create(std::move(effect)));
    sequence->setTag(kEffectActionTag);
    runAction(sequence);
}

void Role::returnToIdleAfterStrike(float speed) {
    // Copied so that the handler captures the armature and not this role.
    engine::Armature* armature = _armature;
    role_armature::setCompleteHandler(armature, [armature, speed](const std::string&) {
        role_armature::setSpeed(armature, speed);
        role_armature::play(armature, "idle", true);
    });
}

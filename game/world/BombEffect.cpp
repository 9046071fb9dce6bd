/*
 * Makes the bomb's blast armature and supplies the steps that start and clean it up in the
 * caller's action sequences. Removal has two paths: create arms the armature to go when its
 * movement completes, and removeWhenDone takes away at once one that would never get there.
 */
#include "game/world/BombEffect.h"

#include "engine/action/InstantActions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Director.h"
#include "game/nodes/ArmatureAction.h"
#include "game/nodes/PlayArmature.h"

namespace BombEffect {

namespace {

bool completesByItself(const engine::Armature& armature) {
    const engine::ArmatureAnimation* animation = armature.getAnimation();
    if (!animation->isPlaying() || !armature.getArmatureData()) return false;
    const engine::MovementData* movement =
        armature.getArmatureData()->getMovement(animation->getCurrentMovementID());
    return movement && !movement->loop;
}

}  // namespace

engine::Armature* create(engine::Node* mapView) {
    if (!mapView) return nullptr;
    engine::Armature* effect = engine::Armature::create("animat_vip_tx");
    mapView->addChild(effect, 32);
    const float width = engine::Director::getInstance()->getWinSize().width;
    // The screen point is converted into the map view's own space, so the view's current scroll
    // and zoom don't displace the effect.
    const engine::Vec2 place = mapView->convertToNodeSpace(engine::Vec2(width * 0.5f, 200.0f));
    effect->setPosition(place.x, place.y);
    effect->setVisible(false);
    ArmatureAction::setAutoRemove(effect);
    return effect;
}

engine::FiniteTimeAction* playFirstAnimation() { return PlayArmature::create(""); }

engine::FiniteTimeAction* removeWhenDone() {
    // Without this an armature whose description is missing, or whose movement loops, would stay
    // on the map view after every bomb.
    return engine::CallFuncN::create([](engine::Node* node) {
        const auto* armature = dynamic_cast<const engine::Armature*>(node);
        // The callback receives the node running the sequence; one that isn't an armature is
        // removed too.
        if (!armature || !completesByItself(*armature)) node->removeFromParent();
    });
}

}  // namespace BombEffect

#include "game/world/BombEffect.h"

#include "engine/action/InstantActions.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"

namespace BombEffect {

// Until the skeletal armature "animat_vip_tx" can be built, the effect is a plain node that
// carries the timing (and its sounds) and removes itself after the last one.
engine::Node* create(engine::Node* mapView) {
    if (!mapView) return nullptr;
    engine::Node* effect = engine::Node::create();
    effect->setName("animat_vip_tx");
    mapView->addChild(effect, 32);
    const float width = engine::Director::getInstance()->getWinSize().width;
    const engine::Vec2 place = mapView->convertToNodeSpace(engine::Vec2(width * 0.5f, 200.0f));
    effect->setPosition(place.x, place.y);
    effect->setVisible(false);
    return effect;
}

engine::FiniteTimeAction* playFirstAnimation() {
    return engine::CallFunc::create([] {});
}

engine::FiniteTimeAction* removeWhenDone() { return engine::RemoveSelf::create(); }

}  // namespace BombEffect

/*
 * Draws a rock as two sprites and drives it by three events keyed to the item's index: a life
 * ratio recolours the front picture, a stroke shakes the whole view, and a break hides both
 * pictures and plays the burst. initRock has to follow create, as it makes the sprites and
 * registers the listeners. The shake is a chain of short moves, each starting the next, with
 * _shakeDistance carrying the signed amplitude between them.
 */
#include "game/views/RockView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Sprite.h"
#include "game/base/TypedEvents.h"
#include "game/nodes/ArmatureAction.h"
#include "game/nodes/ViewPictures.h"
#include "game/world/DigWorld.h"
#include "game/world/MapControlor.h"

namespace {

constexpr float kShakeFromLifeRatio = 0.85f;
constexpr float kShakeLeast = 5.0f;
constexpr float kShakeGrowth = 15.0f;
constexpr float kShakeStepSeconds = 0.015f;
constexpr float kShakeDamping = 0.7f;

}  // namespace

RockView* RockView::create() {
    auto* view = new RockView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

engine::Color3B RockView::lifeTint(float lifeRatio) {
    // Life from 0.15 to 1 is stretched over 0 to 1: a ratio of 0.575 gives 0.5, so green and blue
    // become 159 (159.375 truncated).
    const float x = std::max((lifeRatio - 0.15f) / 0.85f, 0.0f);
    const auto g = static_cast<std::uint8_t>(255.0f - (1.0f - x) * 191.25f);
    return {255, g, g};
}

void RockView::initRock(const std::string& image, const engine::Color3B& colour, int index) {
    // Returning here leaves both sprite pointers null and no listener registered.
    if (MapControlor::getInstance()->isInWater()) return;
    // Cuts a four-character extension, so "stone.png" leads to "stone_bg.png".
    const std::string stem = image.size() >= 4 ? image.substr(0, image.size() - 4) : std::string();
    _background = engine::Sprite::create(stem + "_bg.png");
    _background->setAnchorPoint({0.5f, 1.0f});
    _background->setPosition(0, 1);
    _background->setColor(colour);
    addChild(_background, -1);
    _rock = engine::Sprite::create(image);
    _rock->setAnchorPoint({0.5f, 1.0f});
    _rock->setPosition(0, 1);
    addChild(_rock);

    engine::Sprite* rock = _rock;
    events::listen(events::rockLife(index), rock,
                   [rock](float lifeRatio) { rock->setColor(lifeTint(lifeRatio)); });
    events::listen(events::breakRock(index), this, [this] { onBreak(); });
    _shakeDistance = 0.0f;
    events::listen(events::shakeRock(index), this, [this](float lifeRatio) { onShake(lifeRatio); });
}

void RockView::onShake(float lifeRatio) {
    // The shake grows once the rock has lost kShakeFromLifeRatio of its life: from kShakeLeast
    // pixels and slow steps to kShakeLeast + kShakeGrowth pixels and steps twice as fast.
    const float damage = std::max((kShakeFromLifeRatio - lifeRatio) / kShakeFromLifeRatio, 0.0f);
    // At a life ratio of 0.425 the damage is 0.5, which gives 12.5 pixels and 0.0225 seconds a
    // step.
    setShakeDistance(kShakeLeast + kShakeGrowth * damage);
    _shakeTime = kShakeStepSeconds + (1.0f - damage) * kShakeStepSeconds;
    // A stroke during a shake changes only the amplitude and pace, which the running chain picks
    // up at its next step; a second chain would compete with it for the position.
    if (!getActionByTag(kShakeActionTag)) shakeStep();
}

void RockView::setShakeDistance(float d) { _shakeDistance = _shakeDistance > 0.0f ? d : -d; }

void RockView::shakeStep() {
    const float distance = _shakeDistance;
    // From 5 pixels the swings are 5, 3.5, 2.45, 1.72 and 1.2; the next, 0.84, ends the chain.
    if (std::fabs(distance) < 1.0f) {
        _shakeDistance = 0.0f;
        setPositionX(0.0f);
        return;
    }
    // Each step swings to the other side, a little up or down, and a little less far.
    const float height = std::fabs(distance) / 2.0f;
    auto* shake = engine::Sequence::create(
        {engine::MoveTo::create(_shakeTime, {-distance, view_pictures::random01() * height - height / 2.0f}),
         engine::CallFunc::create([this] { shakeStep(); })});
    shake->setTag(kShakeActionTag);
    runAction(shake);
    _shakeDistance = -kShakeDamping * distance;
}

void RockView::onBreak() {
    if (_rock) _rock->setVisible(false);
    if (_background) _background->setVisible(false);
    view_pictures::addEffect(this, "rock_break.plist", 1, 0, 0);
    engine::Armature* burst = engine::Armature::create("animat_ying_wu_bao_zha_tx");
    burst->setPositionY(-100);
    burst->getAnimation()->setSpeedScale(0.5f);
    addChild(burst, 1);
    ArmatureAction::playAndAutoRemove(burst, "");
    DigWorld::hooks().playSound("collapse");
}

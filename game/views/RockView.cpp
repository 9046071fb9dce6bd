#include "game/views/RockView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Sprite.h"
#include "game/base/RapidEventManager.h"
#include "game/nodes/ArmatureAction.h"
#include "game/nodes/ViewPictures.h"
#include "game/world/MapControlor.h"
#include "game/world/DigWorld.h"

namespace {

float firstFloat(const RapidEvent* event) { return event->data.empty() ? 0.0f : event->data.front().floatValue; }

std::string eventFor(const char* format, int index) {
    char name[120];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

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
    const float x = std::max((lifeRatio - 0.15f) / 0.85f, 0.0f);
    const auto g = static_cast<std::uint8_t>(255.0f - (1.0f - x) * 191.25f);
    return {255, g, g};
}

void RockView::initRock(const std::string& image, const engine::Color3B& colour, int index) {
    if (MapControlor::getInstance()->isInWater()) return;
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
    addListenerOnNode(eventFor("update rock %d life", index), rock,
                      [rock](RapidEvent* event) { rock->setColor(lifeTint(firstFloat(event))); });
    addListenerOnNode(eventFor("break rock %d", index), this, [this] { onBreak(); });
    _shakeDistance = 0.0f;
    addListenerOnNode(eventFor("shake rock %d", index), this, [this](RapidEvent* event) { onShake(firstFloat(event)); });
}

void RockView::onShake(float lifeRatio) {
    const float b = std::max((0.85f - lifeRatio) / 0.85f, 0.0f);
    setShakeDistance(5.0f + 15.0f * b);
    _shakeTime = 0.015f + (1.0f - b) * 0.015f;
    if (!getActionByTag(kShakeActionTag)) shakeStep();
}

void RockView::setShakeDistance(float d) { _shakeDistance = _shakeDistance > 0.0f ? d : -d; }

void RockView::shakeStep() {
    const float s = _shakeDistance;
    if (std::fabs(s) < 1.0f) {
        _shakeDistance = 0.0f;
        setPositionX(0.0f);
        return;
    }
    const float h = std::fabs(s) / 2.0f;
    auto* shake = engine::Sequence::create(
        {engine::MoveTo::create(_shakeTime, {-s, view_pictures::random01() * h - h / 2.0f}),
         engine::CallFunc::create([this] { shakeStep(); })});
    shake->setTag(kShakeActionTag);
    runAction(shake);
    _shakeDistance = -0.7f * s;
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

#include "game/world/GameControlor.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/action/DelayTime.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Sequence.h"
#include "engine/base/Director.h"
#include "game/base/GameObjects.h"
#include "game/base/TypedEvents.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/nodes/SetValueBySetter.h"
#include "game/nodes/TweenFloatBySetter.h"
#include "game/world/BombEffect.h"
#include "game/world/DigWorld.h"
#include "game/world/MapConfig.h"
#include "game/world/MapControlor.h"
#include "game/world/OverStepAI.h"

namespace {

GameControlor* s_instance = nullptr;

// Speed is sampled about twelve times a second.
constexpr float kSampleInterval = 0.08f;
constexpr float kMaxDigSpeed = 100.0f;
// Per frame, not per second: the camera closes this share of the gap every frame.
constexpr float kCameraEasing = 0.012f;
// A fast digger sinks the view below the dig line by this many pixels per metre a second (200
// at the top speed)...
constexpr float kCameraSinkPerSpeed = 2.0f;
// ...and the view zooms out by this much per pixel below the line (5 % per 100 pixels).
constexpr double kZoomOutPerPixel = 0.0005;
constexpr float kMaxRockZoom = 0.2f;
constexpr float kRockZoomRelaxPerSecond = 0.4f;
constexpr float kBombFallSpeed = 150.0f;
// The bomb sequence, in seconds from the use: the bomb shows after kBombReadySeconds, explodes
// kBombExplodeSeconds later, and the ground gives way kBombBlastSeconds after the show; the
// fall starts kBombDropSeconds after that.
constexpr float kBombReadySeconds = 1.2f;
constexpr float kBombExplodeSeconds = 1.5f;
constexpr float kBombBlastSeconds = 1.8f;
constexpr float kBombDropSeconds = 0.4f;

}  // namespace

GameControlor* GameControlor::getInstance() {
    return GameObjects::instance(s_instance, "GameControlor",
                                 [] { return std::unique_ptr<GameControlor>(new GameControlor()); });
}

void GameControlor::destroyInstance() { GameObjects::destroy(s_instance); }

GameControlor::GameControlor() {
    JsonManager::getInstance()->loadJson(map_config::kFileName, false);
    _digLine =
        map_config::readFloat(JsonManager::getInstance()->getRootNode(map_config::kFileName), "digLine");
}

float GameControlor::getDigLineY() const {
    // Asked for each time: the controller may be made before the window has its design size.
    return static_cast<float>(_digLine * engine::Director::getInstance()->getWinSize().height);
}

void GameControlor::update(float dt) {
    if (_pauseUpdate) return;
    MapControlor& map = mapModel();

    const float p = map.getMapPosition();
    _sampleTime += dt;
    if (_lastMapPosition < 0.0f) _lastMapPosition = p;
    if (_sampleTime > kSampleInterval) {
        _digSpeed = std::min((p - _lastMapPosition) / _sampleTime, kMaxDigSpeed);
        _lastMapPosition = p;
        _sampleTime = 0.0f;
    }
    moveCamera(dt);

    DigWorld::hooks().peers->updateTools(dt);
    DigWorld::hooks().peers->updateBombs(dt);
    DigWorld::hooks().peers->updateRoleState();

    if (!_competitorRacing) startCompetitor();
    map.updateNPC(dt);

    if (map.getMapPosition() >= static_cast<float>(map.getTotalLength())) finalScene();
    DigWorld::hooks().peers->updateTracer(dt);
}

void GameControlor::moveCamera(float dt) {
    MapControlor& map = mapModel();
    if (map.getIsTouchRock()) {
        const float life = map.getRockLife();
        const float full = map.getCurrentRockTopLife();
        if (life > 0.0f) {
            const float z = (full - life) / full;
            _rockZoom = z < 1.0f ? kMaxRockZoom * z : kMaxRockZoom;
        } else {
            _rockZoom = std::max(_rockZoom - kRockZoomRelaxPerSecond * dt, 0.0f);
        }
    } else {
        _rockZoom = 0.0f;
    }
    if (!_mapView) return;
    const float digLineY = getDigLineY();
    const float target = digLineY - kCameraSinkPerSpeed * _digSpeed;
    float y = _mapView->getPositionY();
    y += (target - y) * kCameraEasing;
    _mapView->setPositionY(y);
    const auto base =
        static_cast<float>(1.0 - (static_cast<double>(digLineY) - static_cast<double>(y)) * kZoomOutPerPixel);
    _mapView->setScale(base + _rockZoom);
}

void GameControlor::startCompetitor() {
    _competitorRacing = true;
    // The game scene picks one at set-up; a play that starts without it still gets a competitor.
    if (OverStepAI::getInstance()->getNpcId().empty()) OverStepAI::getInstance()->changeNPC("");
    mapModel().initNPC();
}

void GameControlor::dig(int attack) {
    mapModel().dig(attack);
    DigWorld::hooks().peers->roleDig();
}

void GameControlor::setPauseUpdate(bool pause) {
    _pauseUpdate = pause;
    if (!_mapActionContainer) return;
    if (pause) {
        _mapActionContainer->pause();
    } else {
        _mapActionContainer->resume();
    }
}

void GameControlor::finalScene() {
    if (_mapActionContainer) _mapActionContainer->stopAllActions();
    // The actions just stopped may have been a fall (a broken rock, a bomb) whose landing would
    // have ended the drop and the bomb's wind loop: the end of the map ends them instead.
    DigWorld::hooks().peers->endDrop();
    DigWorld::hooks().peers->setIsUsingBomb(false);
    DigWorld::hooks().stopMusic(false);
    DigWorld::hooks().peers->setToolsLocked(true);
    setPauseUpdate(true);
    events::send(events::kShowFinalScene);
}

void GameControlor::useBomb() {
    MapControlor& map = mapModel();
    const float start = map.getMapPosition();
    auto playSound = [](std::string name) { DigWorld::hooks().playSound(name); };

    engine::Node* effect = BombEffect::create(_mapView.get());
    auto* readyDelay = engine::DelayTime::create(kBombReadySeconds);
    if (effect) {
        effect->runAction(
            engine::Sequence::create(readyDelay, engine::Show::create(), BombEffect::playFirstAnimation(),
                                     SetValueBySetter<std::string>::create("bomb_ready", playSound)));
    }

    const auto target = static_cast<float>(map.getBombPosition(DigWorld::hooks().peers->currentBombDepth()));
    DigWorld::hooks().peers->setToolsLocked(true);
    DigWorld::hooks().peers->setRole("hai_pa");

    if (effect) {
        effect->runAction(engine::Sequence::create(
            readyDelay->clone(), engine::DelayTime::create(kBombExplodeSeconds),
            SetValueBySetter<std::string>::create("bomb_explode", playSound), BombEffect::removeWhenDone()));
    }

    auto* blast = engine::CallFunc::create([target] {
        MapControlor& model = mapModel();
        model.setDigPosition(target);
        model.changeHoleBottomColor();
        events::send(events::kBombedItem);
    });
    auto* drop = engine::CallFunc::create([] {
        DigWorld::hooks().peers->startDrop(false);
        DigWorld::hooks().playMusic("bomb_wind", true);
    });
    auto* fall = TweenFloatBySetter::create((target - start) / kBombFallSpeed, target,
                                            [] { return mapModel().getMapPosition(); },
                                            [](float p) { mapModel().setMapPosition(p); }, false);
    auto* landing = engine::CallFunc::create([] {
        DigWorld::hooks().peers->setToolsLocked(false);
        DigWorld::hooks().peers->endDrop();
        DigWorld::hooks().peers->setIsUsingBomb(false);
        DigWorld::hooks().stopMusic(false);
        DigWorld::hooks().playSound("dropland");
    });
    if (_mapActionContainer) {
        _mapActionContainer->runAction(
            engine::Sequence::create(readyDelay->clone(), engine::DelayTime::create(kBombBlastSeconds), blast,
                                     engine::DelayTime::create(kBombDropSeconds), drop, fall, landing));
    }

    DigWorld::hooks().peers->useBomb();
    DigWorld::hooks().peers->setIsUsingBomb(true);
    UserData* userData = UserData::getInstance();
    const int uses = userData->getIntByTag("BombUseTimes", 0) + 1;
    userData->setIntByTag("BombUseTimes", uses);
    DigWorld::hooks().peers->traceUseBomb(uses);
}

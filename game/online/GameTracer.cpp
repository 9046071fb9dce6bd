#include "game/online/GameTracer.h"

#include <memory>

#include "game/data/UserData.h"
#include "game/data/WholeNumbers.h"

namespace {

constexpr float kPlayTimeSaveInterval = 10.0f;
constexpr float kSpeedWindow = 1.0f;
// Shorter stretches without a tap are pauses between taps, not idling.
constexpr float kIdleThreshold = 5.0f;

std::unique_ptr<GameTracer>& instanceSlot() {
    static std::unique_ptr<GameTracer> instance;
    return instance;
}

}  // namespace

GameTracer* GameTracer::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new GameTracer());
    return slot.get();
}

void GameTracer::destroyInstance() { instanceSlot().reset(); }

GameTracer::GameTracer() {
    UserData* userData = UserData::getInstance();
    _topSpeed = userData->getIntByTag("topSpeed", 0);
    _playTime = static_cast<float>(userData->getIntByTag("playTime", 0));
    _idleTime = static_cast<float>(userData->getIntByTag("idleTime", 0));
    _totalTouch = userData->getIntByTag("totalTouch", 0);
}

void GameTracer::touch() {
    ++_windowTouch;
    ++_totalTouch;
}

void GameTracer::update(float dt) {
    _playTimeBuffer += dt;
    if (_playTimeBuffer > kPlayTimeSaveInterval) countPlayTime();
    _speedWindow += dt;
    if (_speedWindow > kSpeedWindow) countSpeedAndIdle();
}

void GameTracer::countPlayTime() {
    _playTime += _playTimeBuffer;
    _playTimeBuffer = 0.0f;
    UserData* userData = UserData::getInstance();
    userData->setIntByTag("playTime", whole_numbers::truncated(_playTime));
    userData->setIntByTag("totalTouch", _totalTouch);
}

void GameTracer::countSpeedAndIdle() {
    if (_windowTouch > 0) {
        const float speed = static_cast<float>(_windowTouch) / _speedWindow;
        if (speed > static_cast<float>(_topSpeed)) {
            _topSpeed = whole_numbers::truncated(speed);
            UserData::getInstance()->setIntByTag("topSpeed", _topSpeed);
        }
        _idleBuffer = 0.0f;
        _windowTouch = 0;
    } else {
        _idleBuffer += _speedWindow;
        if (_idleBuffer > kIdleThreshold) {
            _idleTime += _idleBuffer;
            _idleBuffer = 0.0f;
            UserData::getInstance()->setIntByTag("idleTime", whole_numbers::truncated(_idleTime));
        }
    }
    _speedWindow = 0.0f;
}

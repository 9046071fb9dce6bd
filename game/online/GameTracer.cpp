/*
 * Gathers taps and frame time in buffers and folds them into saved totals. The touch method only
 * counts; update drives two independent clocks, one storing play time and taps, the other closing
 * a window that yields either a speed or idle time.
 */
#include "game/online/GameTracer.h"

#include <memory>

#include "game/base/GameObjects.h"
#include "game/data/UserData.h"
#include "game/data/WholeNumbers.h"

namespace {

// Asked for at each use and never kept: a reset of the game makes each of them anew.
UserData& theUserData() { return *UserData::getInstance(); }

constexpr float kPlayTimeSaveInterval = 10.0f;
constexpr float kSpeedWindow = 1.0f;
// Shorter stretches without a tap are pauses between taps, not idling.
constexpr float kIdleThreshold = 5.0f;

GameTracer* s_instance = nullptr;

}  // namespace

GameTracer* GameTracer::getInstance() {
    return GameObjects::instance(s_instance, "GameTracer",
                                 [] { return std::unique_ptr<GameTracer>(new GameTracer()); });
}

void GameTracer::destroyInstance() { GameObjects::destroy(s_instance); }

// Times are stored as whole numbers, so the fraction of a second is lost between runs.
GameTracer::GameTracer() {
    UserData& userData = theUserData();
    _topSpeed = userData.getIntByTag("topSpeed", 0);
    _playTime = static_cast<float>(userData.getIntByTag("playTime", 0));
    _idleTime = static_cast<float>(userData.getIntByTag("idleTime", 0));
    _totalTouch = userData.getIntByTag("totalTouch", 0);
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

// Up to about ten seconds of play stay unsaved between calls from update. Clearing the buffer
// keeps them from being counted twice.
void GameTracer::countPlayTime() {
    _playTime += _playTimeBuffer;
    _playTimeBuffer = 0.0f;
    UserData& userData = theUserData();
    userData.setIntByTag("playTime", whole_numbers::truncated(_playTime));
    userData.setIntByTag("totalTouch", _totalTouch);
}

// The window length is a divisor when taps are pending, so it must be above zero; update calls
// this only past one second.
void GameTracer::countSpeedAndIdle() {
    if (_windowTouch > 0) {
        const float speed = static_cast<float>(_windowTouch) / _speedWindow;
        if (speed > static_cast<float>(_topSpeed)) {
            // Nine taps in 1.02 seconds are about 8.8 per second and are stored as 8.
            _topSpeed = whole_numbers::truncated(speed);
            theUserData().setIntByTag("topSpeed", _topSpeed);
        }
        _idleBuffer = 0.0f;
        _windowTouch = 0;
    } else {
        _idleBuffer += _speedWindow;
        // Idle windows add up until they pass the threshold, then count in full, first five
        // seconds included. A window with a tap discards what has gathered.
        if (_idleBuffer > kIdleThreshold) {
            _idleTime += _idleBuffer;
            _idleBuffer = 0.0f;
            theUserData().setIntByTag("idleTime", whole_numbers::truncated(_idleTime));
        }
    }
    _speedWindow = 0.0f;
}

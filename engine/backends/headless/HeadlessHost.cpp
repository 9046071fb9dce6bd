/*
 * Drives the shared Director by hand: the constructor resets it and gives it a view and a
 * NullRenderer, and frames then run when a step method asks for them. Each frame gets the same
 * frameTime, whatever the real clock says; real time matters in stepUntil alone. Touches go
 * through the host's own TouchInput, keys straight to dispatchKey. The destructor resets the
 * Director again, so a scene does not outlive its host there.
 */
#include "engine/backends/headless/HeadlessHost.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/Director.h"
#include "engine/event/TouchInput.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SceneRendering.h"
#include "engine/scene/Scene.h"

namespace engine {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(const Options& options) : _options(options) {
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(options.frameSize);
    // With the default options the height is 640 * 1280 / 720, about 1137.8.
    director->setDesignResolutionSize(
        options.designWidth, options.designWidth * options.frameSize.height / options.frameSize.width);
    director->setAnimationInterval(options.frameTime);
    installRenderer(std::make_shared<NullRenderer>(false));
    _touches = std::make_unique<TouchInput>();
}

HeadlessHost::~HeadlessHost() {
    _touches.reset();
    Director::getInstance()->reset();
}

void HeadlessHost::runScene(Scene* scene) { Director::getInstance()->runWithScene(scene); }

void HeadlessHost::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(_options.frameTime);
}

void HeadlessHost::stepSeconds(float seconds) {
    // At 1/60 s a frame, 0.5 s gives 30 frames; anything under half a frame runs none.
    step(static_cast<int>(std::lround(seconds / _options.frameTime)));
}

bool HeadlessHost::stepUntil(const std::function<bool()>& done, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(maxSeconds);
    // The condition is asked before the deadline, so one that already holds succeeds without
    // running a frame, even with maxSeconds at 0.
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        step(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

Size HeadlessHost::designSize() const { return Director::getInstance()->getWinSize(); }

void HeadlessHost::touchDown(const Vec2& point, int id) { _touches->began(id, point); }
void HeadlessHost::touchMove(const Vec2& point, int id) { _touches->moved(id, point); }
void HeadlessHost::touchUp(const Vec2& point, int id) { _touches->ended(id, point); }
void HeadlessHost::touchCancel(const Vec2& point, int id) { _touches->cancelled(id, point); }

void HeadlessHost::tap(const Vec2& point, int id) {
    touchDown(point, id);
    touchUp(point, id);
}

void HeadlessHost::keyDown(KeyCode key) { dispatchKey(key, true); }
void HeadlessHost::keyUp(KeyCode key) { dispatchKey(key, false); }

void HeadlessHost::pressKey(KeyCode key) {
    keyDown(key);
    keyUp(key);
}

}  // namespace engine

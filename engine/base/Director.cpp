/*
 * Owns the scheduler, the action manager and the event dispatcher, and steers scenes through
 * frames. A scene handed in is only remembered; setNextScene() performs the switch and makes the
 * enter and exit calls. mainLoop() then advances the clock, updates scheduler and actions, draws
 * and empties the autorelease pool, in that order. Frame size and design size together give the
 * one scale used by the visible area and both point conversions. reset() returns the single
 * instance to a fresh state without replacing it, so a new owner must set the sizes and the render
 * function again.
 */
#include "engine/base/Director.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static auto* director = new Director();
    return director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

// ---- View and design resolution ---------------------------------------------------------------

void Director::setFrameSize(const Size& frameSize) {
    _frameSize = frameSize;
    // The scale depends on both sizes, so a new frame size has to recompute it for the design size
    // already set.
    if (_designSize.width > 0 && _designSize.height > 0) {
        setDesignResolutionSize(_designSize.width, _designSize.height);
    }
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        logWarning("Director: design resolution %gx%g ignored", width, height);
        return;
    }
    // Stored even while there is no view; a later setFrameSize() comes back here to work out the
    // scale.
    _designSize = {width, height};
    if (hasView()) {
        // Cover the frame: the larger of the two axis scales, so no border is left.
        _scale = std::max(_frameSize.width / width, _frameSize.height / height);
    }
}

// Example: a design of 640x960 on an 800x600 frame has scale max(1.25, 0.625) = 1.25. The visible
// size is then 640x480, and the origin lies at (0, 240).
Size Director::getVisibleSize() const {
    if (!hasView()) return _designSize;
    return {std::min(_designSize.width, _frameSize.width / _scale),
            std::min(_designSize.height, _frameSize.height / _scale)};
}

Vec2 Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(_designSize.width - visible.width) * 0.5f, (_designSize.height - visible.height) * 0.5f};
}

Vec2 Director::convertToGL(const Vec2& framePoint) const {
    // The design area is centred on the frame; what overflows is cropped equally on both sides.
    const float offsetX = (_frameSize.width - _designSize.width * _scale) * 0.5f;
    // Negative when the design overflows the frame. In the 640x960 example it is (600 - 1200) / 2
    // = -300, so the frame's top edge gives yFromTop = 300 / 1.25 = 240 and a design y of 720, the
    // top of the visible area.
    const float offsetY = (_frameSize.height - _designSize.height * _scale) * 0.5f;
    const float x = (framePoint.x - offsetX) / _scale;
    const float yFromTop = (framePoint.y - offsetY) / _scale;
    return {x, _designSize.height - yFromTop};
}

// The inverse of convertToGL(): a design y of 720 in the same example gives (960 - 720) * 1.25 -
// 300 = 0.
Vec2 Director::convertToUI(const Vec2& designPoint) const {
    const float offsetX = (_frameSize.width - _designSize.width * _scale) * 0.5f;
    const float offsetY = (_frameSize.height - _designSize.height * _scale) * 0.5f;
    return {designPoint.x * _scale + offsetX, (_designSize.height - designPoint.y) * _scale + offsetY};
}

// ---- Scenes -----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logWarning("Director::runWithScene: null scene ignored");
        return;
    }
    if (_runningScene) {
        logWarning("Director::runWithScene: a scene is already running; replacing it");
    }
    replaceScene(scene);
    // Switches at once, whereas replaceScene() alone waits for the next mainLoop().
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logWarning("Director::replaceScene: null scene ignored");
        return;
    }
    // Not switched here, so a scene can ask for its own replacement without being torn down in the
    // middle of its code. A second call before the next frame simply wins.
    _nextScene = scene;
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(_nextScene);
    // This second reference keeps the outgoing scene alive for its exit calls after _runningScene
    // has been overwritten.
    RefPtr<Scene> previous = _runningScene;
    auto* runningTransition = dynamic_cast<TransitionScene*>(previous.get());
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());

    // Must be tested before the ordinary switch, which would send onEnter() to a scene that has
    // already entered.
    if (runningTransition && runningTransition->getInScene() == next.get()) {
        // The transition hands over: its incoming scene is already running.
        _runningScene = next;
        runningTransition->finish();
        runningTransition->onExit();
        runningTransition->cleanup();
        return;
    }
    if (nextTransition) {
        // The outgoing scene stays on screen (and running) until the transition ends.
        _runningScene = next;
        nextTransition->start(previous.get());
        nextTransition->onEnter();
        nextTransition->onEnterTransitionDidFinish();
        return;
    }
    if (previous) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
    }
    _runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// ---- Frame loop -------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (_ended || !_animating) return;
    // The only switch within a frame, made before any update, so update and drawing see the same
    // scene unless it is changed directly.
    if (_nextScene) setNextScene();

    _deltaTime = _paused ? 0.0f : dt;
    // The clock gets the full dt even while paused, although _deltaTime is 0 then.
    Clock::advanceFrame(dt);
    if (_paused) {
        // Functions handed over by other threads still arrive while the world is frozen.
        _scheduler->runMainThreadFunctions();
    } else {
        _scheduler->update(dt);
        // Actions get the scaled time: 0.02 s at a time scale of 0.5 moves them by 0.01 s.
        _actionManager->update(dt * _scheduler->getTimeScale());
    }
    if (_render && _runningScene) _render(*_runningScene);
    ++_totalFrames;
    // Comes after drawing, so objects autoreleased during the frame last until its end.
    AutoreleasePool::current().clear();
}

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }
void Director::stopAnimation() { _animating = false; }
void Director::startAnimation() { _animating = true; }

void Director::end() {
    // A scene still waiting is dropped without having entered, so it gets no exit calls either.
    _nextScene.reset();
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene.reset();
    }
    _ended = true;
    AutoreleasePool::current().clear();
}

Director::ResetHookId Director::addResetHook(std::function<void()> hook) {
    if (!hook) {
        logWarning("Director::addResetHook: empty hook ignored");
        return 0;
    }
    _resetHooks.emplace_back(++_lastResetHookId, std::move(hook));
    return _lastResetHookId;
}

void Director::removeResetHook(ResetHookId id) {
    std::erase_if(_resetHooks, [id](const auto& entry) { return entry.first == id; });
}

void Director::reset() {
    // The running scene exits first, while the scheduler, actions and listeners it may want to
    // unregister from are still in place.
    end();
    // A copy: a hook may add or remove hooks (one removed meanwhile is not run).
    const auto hooks = _resetHooks;
    // A hook added by another hook is not in the copy and first runs at the next reset.
    for (const auto& [id, hook] : hooks) {
        const bool stillAdded = std::any_of(_resetHooks.begin(), _resetHooks.end(),
                                            [id = id](const auto& entry) { return entry.first == id; });
        if (stillAdded) hook();
    }
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    AutoreleasePool::current().clear();
    _frameSize = {};
    _designSize = {};
    _scale = 1.0f;
    _paused = false;
    _animating = true;
    // Undoes what end() set above; otherwise mainLoop() would return at once from now on.
    _ended = false;
    _displayStats = false;
    _animationInterval = 1.0 / 60.0;
    _deltaTime = 0.0f;
    _totalFrames = 0;
    _render = nullptr;
    _scheduler->setTimeScale(1.0f);
    Clock::reset();
}

}  // namespace engine

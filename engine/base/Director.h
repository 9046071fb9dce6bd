// The director: owns the frame loop, the running scene, the design resolution and the shared
// scheduler, action manager and event dispatcher. One per process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // ---- View and design resolution ---------------------------------------------------------
    // The physical size of the view, in pixels.
    void setFrameSize(const Size& frameSize);
    const Size& getFrameSize() const { return _frameSize; }
    bool hasView() const { return _frameSize.width > 0 && _frameSize.height > 0; }
    // The design area covers the frame with one uniform scale (what overflows is cropped).
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignResolutionSize() const { return _designSize; }
    // Pixels per design unit.
    float getContentScale() const { return _scale; }
    // The design size: what scenes lay themselves out in.
    const Size& getWinSize() const { return _designSize; }
    // The part of the design area that the frame shows, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // A frame point (pixels, y down from the top) to design coordinates (y up).
    Vec2 convertToGL(const Vec2& framePoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;

    // ---- Scenes -----------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    // The new scene replaces the running one at the start of the next frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }

    // ---- Frame loop -------------------------------------------------------------------------
    // One frame: pending scene change, scheduler (updates, timers, actions), rendering, then
    // the autorelease pool. Does nothing to the world while animation is stopped.
    void mainLoop(float dt);
    // Paused: scheduled updates and actions stop; rendering goes on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Stopped: mainLoop draws and updates nothing (the app in the background).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }
    // Seconds of the last frame as the world sees it (0 while paused).
    float getDeltaTime() const { return _deltaTime; }
    unsigned long getTotalFrames() const { return _totalFrames; }
    // Ends the run: the scene leaves, everything is released; the host sees isEnded() and quits.
    void end();
    bool isEnded() const { return _ended; }

    // Drawing is a separate step; a host installs its renderer here (none: nothing is drawn).
    using RenderFunction = std::function<void(Scene& scene)>;
    void setRenderFunction(RenderFunction render) { _render = std::move(render); }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    // Back to a fresh director: scenes leave and are released, the reset hooks run, every update,
    // timer, action and listener is dropped, the pool is drained. The subsystems themselves stay
    // (nodes keep pointers to them). Hosts call it at start and tests between cases.
    void reset();

    // Modules with work that outlives a frame (downloads, decodes under way) register what a
    // reset drops of it, so that the director need not know them. Hooks run in the order added,
    // after the running scene has left; a module that goes away removes its hook.
    using ResetHookId = std::uint64_t;
    ResetHookId addResetHook(std::function<void()> hook);
    void removeResetHook(ResetHookId id);

private:
    Director();
    ~Director();

    void setNextScene();

    Size _frameSize;
    Size _designSize;
    float _scale = 1.0f;

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;

    bool _paused = false;
    bool _animating = true;
    bool _ended = false;
    bool _displayStats = false;
    double _animationInterval = 1.0 / 60.0;
    float _deltaTime = 0.0f;
    unsigned long _totalFrames = 0;
    RenderFunction _render;
    std::vector<std::pair<ResetHookId, std::function<void()>>> _resetHooks;
    ResetHookId _lastResetHookId = 0;

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
};

}  // namespace engine

// The headless host: a fixed frame size and time step, no window, synthetic touches and keys.
// Every engine and game test runs on it; hosts with a window follow the same shape.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/event/EventKeyboard.h"

namespace engine {

class Scene;
class TouchInput;

class HeadlessHost {
public:
    struct Options {
        Size frameSize{720.0f, 1280.0f};
        // The design area is this wide; its height follows the frame's aspect ratio.
        float designWidth = 640.0f;
        float frameTime = 1.0f / 60.0f;
    };

    // Resets the director and sets up the view. One host at a time.
    HeadlessHost();
    explicit HeadlessHost(const Options& options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    void runScene(Scene* scene);
    // Runs whole frames at the fixed time step.
    void step(int frames = 1);
    // Runs as many frames as `seconds` takes (rounded to the nearest frame).
    void stepSeconds(float seconds);
    // Runs frames until `done` answers true, giving worker threads (texture decoding, downloads,
    // sound preloading) real time between frames; false when `maxSeconds` of real time pass
    // first. Headless frames take no time, so waiting on a worker by a frame count is a race.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10.0);
    float frameTime() const { return _options.frameTime; }
    Size designSize() const;

    // Touches at design coordinates (y up).
    void touchDown(const Vec2& point, int id = 0);
    void touchMove(const Vec2& point, int id = 0);
    void touchUp(const Vec2& point, int id = 0);
    void touchCancel(const Vec2& point, int id = 0);
    // Down and up at one point, with no frame between.
    void tap(const Vec2& point, int id = 0);

    void keyDown(KeyCode key);
    void keyUp(KeyCode key);
    void pressKey(KeyCode key);

private:
    Options _options;
    std::unique_ptr<TouchInput> _touches;
};

}  // namespace engine

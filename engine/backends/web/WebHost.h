// The browser host: a WebGL canvas that fills the page at the device's pixel ratio, touches
// (several fingers) and the mouse as touches, Escape and the browser's Back as the back key,
// and the frame loop on the browser's animation frame with fixed game steps.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/FixedStepFrames.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace engine {

class GLRenderer;
class TouchInput;

class WebHost {
public:
    struct Options {
        // CSS selector of the canvas.
        std::string canvas = "#canvas";
        // The design area is this wide; its height follows the canvas's aspect ratio.
        float designWidth = 640.0f;
        Color4F clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    };

    struct Hooks {
        // The page was hidden (another tab, the phone locked) or shown again.
        std::function<void()> hidden;
        std::function<void()> shown;
        // After each game frame: the milliseconds the director's frame took.
        std::function<void(double milliseconds)> frameDone;
        // Each lifted finger, click and key press: browsers let sound start only inside such
        // a gesture, so the sound device is woken here until it runs.
        std::function<void()> gesture;
    };

    // Makes the WebGL context; check isOpen() (false with a log line without WebGL).
    explicit WebHost(const Options& options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    bool isOpen() const { return _renderer != nullptr; }

    // Starts the animation-frame loop and returns; the browser runs it from then on.
    void start(Hooks hooks);

    // The back key, as the browser's Back (history) delivers it.
    void pressBack();

private:
    struct Callbacks;

    bool animationFrame(double now);
    void runSteps(int steps);
    void updateFrameSize();
    // CSS pixels relative to the canvas to design coordinates.
    Vec2 designPoint(double cssX, double cssY) const;
    int touchIdFor(int identifier);
    void noteGesture();
    void setHidden(bool hidden);

    Options _options;
    Hooks _hooks;
    std::shared_ptr<GLRenderer> _renderer;
    std::unique_ptr<TouchInput> _touches;
    FixedStepFrames _steps;
    std::map<int, int> _fingers;
    double _cssWidth = 0.0;
    double _cssHeight = 0.0;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    double _lastFrame = -1.0;
    bool _mouseDown = false;
    Vec2 _lastMousePoint;
    bool _hidden = false;
    intptr_t _context = 0;
};

}  // namespace engine

/*
 * Runs the game in a browser page: it opens a WebGL 1 context on the canvas, turns browser events
 * into TouchInput calls and drives the director from the animation frame. The constructor prepares
 * context, renderer and director; start() then registers the callbacks, which find the host again
 * through their userData pointer. Event positions go through designPoint(), which relies on the
 * sizes updateFrameSize() stored last. An animation frame becomes a number of fixed steps, each
 * one a full director frame. The finger map and the mouse flag are shared by the callbacks, and
 * blur and hiding clear them along with the open touches.
 */
#include "engine/backends/web/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SceneRendering.h"

namespace engine {

namespace {

// A display frame longer than this (the tab was in the background, a debugger stop) counts as
// this long, as on the desktop.
constexpr double kLongestFrame = 0.1;

WebHost* host(void* userData) { return static_cast<WebHost*>(userData); }

}  // namespace

// The browser's event callbacks; friends of the host through this one struct.
struct WebHost::Callbacks {
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* event, void* userData) {
        WebHost& self = *host(userData);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) self.noteGesture();
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& point = event->touches[i];
            // The list also holds fingers that merely rest on the screen; without this test a
            // second finger's start would begin the first one again.
            if (!point.isChanged) continue;
            const Vec2 at = self.designPoint(point.targetX, point.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                self._touches->began(self.touchIdFor(point.identifier), at);
                continue;
            }
            auto finger = self._fingers.find(point.identifier);
            // A finger whose touch was cancelled by blur() or setHidden() while it stayed down is
            // no longer in the map, so its later moves and its lift are ignored.
            if (finger == self._fingers.end()) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                self._touches->moved(finger->second, at);
            } else {
                if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
                    self._touches->ended(finger->second, at);
                } else {
                    self._touches->cancelled(finger->second, at);
                }
                // Frees the small id for the next finger, which is why it comes after the last use
                // of finger->second.
                self._fingers.erase(finger);
            }
        }
        // Handled: no scrolling, zooming or emulated mouse events.
        return EM_TRUE;
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* event, void* userData) {
        WebHost& self = *host(userData);
        // Only the main button acts as a finger. Moves pass whatever their button value says,
        // since no button change causes them.
        if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        const Vec2 at = self.designPoint(event->targetX, event->targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                self.noteGesture();
                self._mouseDown = true;
                self._lastMousePoint = at;
                // Touch id 0 belongs to the mouse; touchIdFor() starts at 1, so a finger cannot
                // collide with it.
                self._touches->began(0, at);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                // Moving without a pressed button is no touch, and EM_FALSE leaves the event to
                // the page.
                if (!self._mouseDown) return EM_FALSE;
                self._lastMousePoint = at;
                self._touches->moved(0, at);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (!self._mouseDown) return EM_FALSE;
                self._mouseDown = false;
                self._touches->ended(0, at);
                return EM_TRUE;
            default:
                return EM_FALSE;
        }
    }

    // A button let go outside the canvas: the window has no canvas coordinates for it, so the
    // touch ends where the pointer last was over the canvas.
    static EM_BOOL mouseUpElsewhere(int, const EmscriptenMouseEvent* event, void* userData) {
        WebHost& self = *host(userData);
        // A release over the canvas has already cleared _mouseDown in mouse(), so the same event
        // arriving here does not end the touch twice.
        if (event->button != 0 || !self._mouseDown) return EM_FALSE;
        self._mouseDown = false;
        self._touches->ended(0, self._lastMousePoint);
        return EM_FALSE;
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* event, void* userData) {
        WebHost& self = *host(userData);
        if (std::strcmp(event->key, "Escape") != 0 && std::strcmp(event->key, "GoBack") != 0 &&
            std::strcmp(event->key, "BrowserBack") != 0)
            return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) self.noteGesture();
        // A held key repeats its keydown; swallowing the repeats leaves one press and one release
        // for the game.
        if (event->repeat) return EM_TRUE;
        self._touches->dispatchKey(KeyCode::Back, type == EMSCRIPTEN_EVENT_KEYDOWN);
        return EM_TRUE;
    }

    // The release of a finger or button may never arrive once focus is lost, so open touches are
    // cancelled rather than left hanging.
    static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* userData) {
        WebHost& self = *host(userData);
        self._touches->cancelAll();
        self._fingers.clear();
        self._mouseDown = false;
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* event, void* userData) {
        host(userData)->setHidden(event->hidden != 0);
        return EM_FALSE;
    }

    static EM_BOOL frame(double now, void* userData) {
        return host(userData)->animationFrame(now) ? EM_TRUE : EM_FALSE;
    }
};

// Both early returns leave _renderer null: isOpen() then answers false, start() does nothing and
// the destructor leaves the director alone.
WebHost::WebHost(const Options& options) : _options(options) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    _context = emscripten_webgl_create_context(_options.canvas.c_str(), &attributes);
    // Emscripten reports failure as zero or a negative value; the destructor uses the same test
    // before destroying the context.
    if (_context <= 0) {
        logError("WebHost: no WebGL on '%s' (error %d)", _options.canvas.c_str(), static_cast<int>(_context));
        return;
    }
    // GL calls go to the current context, so this has to precede the creation of the renderer.
    emscripten_webgl_make_context_current(_context);
    auto renderer = std::make_shared<GLRenderer>(
        [](const char* name) { return emscripten_webgl1_get_proc_address(name); });
    if (!renderer->isReady()) return;
    _renderer = std::move(renderer);
    Director* director = Director::getInstance();
    // Must come before the setup below: reset() puts the animation interval and both sizes back
    // and drops the render function.
    director->reset();
    director->setAnimationInterval(_steps.step());
    updateFrameSize();
    installRenderer(_renderer, _options.clearColor);
    _touches = std::make_unique<TouchInput>();
}

// Scenes, touches and renderer go first and the context last, so that GL cleanup on the way still
// has a context.
WebHost::~WebHost() {
    if (_renderer) {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderFunction({});
    }
    _touches.reset();
    _renderer.reset();
    if (_context > 0) emscripten_webgl_destroy_context(_context);
}

// The browser keeps the raw this pointer as userData, so the host has to stay alive and in place
// while the callbacks can fire.
void WebHost::start(Hooks hooks) {
    if (!isOpen()) return;
    _hooks = std::move(hooks);
    const char* canvas = _options.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &Callbacks::touch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &Callbacks::touch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &Callbacks::touch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &Callbacks::touch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &Callbacks::mouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, &Callbacks::mouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, &Callbacks::mouse);
    // Registered without capture, so it runs after the canvas's own mouseup handler. With capture
    // it would run first and end the touch at the last remembered point instead of the release
    // point.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                    &Callbacks::mouseUpElsewhere);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Callbacks::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Callbacks::key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Callbacks::blur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &Callbacks::visibility);
    emscripten_request_animation_frame_loop(&Callbacks::frame, this);
}

// History Back has no separate release, so press and release are sent together.
void WebHost::pressBack() {
    if (!_touches) return;
    _touches->dispatchKey(KeyCode::Back, true);
    _touches->dispatchKey(KeyCode::Back, false);
}

bool WebHost::animationFrame(double now) {
    // Browser times are in milliseconds. A gap of 20 ms counts as 0.02 s, one of 3000 ms as 0.1 s.
    // A negative _lastFrame means there is no frame to measure from, and the frame then counts as
    // exactly one step.
    const double elapsed =
        _lastFrame < 0.0 ? _steps.step() : std::min(kLongestFrame, (now - _lastFrame) / 1000.0);
    _lastFrame = now;
    // Returning true keeps the browser's loop alive while the game stands still.
    if (_hidden) return true;
    updateFrameSize();
    runSteps(_steps.advance(elapsed));
    // Once the director has ended, this false becomes EM_FALSE in frame() and the loop stops.
    return !Director::getInstance()->isEnded();
}

// mainLoop() updates and draws, so two steps mean two drawn frames and two frameDone calls, and
// zero steps mean neither.
void WebHost::runSteps(int steps) {
    Director* director = Director::getInstance();
    for (int i = 0; i < steps; ++i) {
        const double begin = emscripten_get_now();
        director->mainLoop(static_cast<float>(_steps.step()));
        if (_hooks.frameDone) _hooks.frameDone(emscripten_get_now() - begin);
    }
}

void WebHost::updateFrameSize() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(_options.canvas.c_str(), &cssWidth, &cssHeight);
    // A page zoomed out below 1 still gets at least one canvas pixel per CSS pixel.
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // A canvas without a layout size keeps the last good sizes, so designPoint() still has
    // something to divide by.
    if (cssWidth <= 0.0 || cssHeight <= 0.0) return;
    // The CSS size is compared too, because it can change while the rounded pixel size stays the
    // same. Returning early also matters because setting a canvas's size clears it.
    if (width == _pixelWidth && height == _pixelHeight && cssWidth == _cssWidth && cssHeight == _cssHeight)
        return;
    _cssWidth = cssWidth;
    _cssHeight = cssHeight;
    _pixelWidth = width;
    _pixelHeight = height;
    emscripten_set_canvas_element_size(_options.canvas.c_str(), width, height);
    Director* director = Director::getInstance();
    director->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    // A 400x300 CSS canvas at ratio 2 has 800x600 pixels; with a design width of 640 the design
    // height becomes 640 * 600 / 800 = 480. Equal aspect ratios mean nothing is cropped.
    director->setDesignResolutionSize(
        _options.designWidth, _options.designWidth * static_cast<float>(height) / static_cast<float>(width));
}

// Scales CSS pixels to canvas pixels and lets the director do the rest. On that 400x300 canvas,
// (100, 75) becomes (200, 150) and then, at scale 1.25 with y turned upwards, (160, 360).
Vec2 WebHost::designPoint(double cssX, double cssY) const {
    const double sx = _cssWidth > 0.0 ? _pixelWidth / _cssWidth : 1.0;
    const double sy = _cssHeight > 0.0 ? _pixelHeight / _cssHeight : 1.0;
    return Director::getInstance()->convertToGL(
        {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)});
}

// Maps the browser's identifier to the smallest free id. With 1 and 2 in use, lifting finger 1
// lets the next new finger have 1 again.
int WebHost::touchIdFor(int identifier) {
    auto it = _fingers.find(identifier);
    if (it != _fingers.end()) return it->second;
    // Id 0 is the mouse.
    int id = 1;
    while (
        std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& entry) { return entry.second == id; }))
        ++id;
    _fingers[identifier] = id;
    return id;
}

void WebHost::noteGesture() {
    if (_hooks.gesture) _hooks.gesture();
}

void WebHost::setHidden(bool hidden) {
    // A repeated report of the same state must not fire the hooks again.
    if (hidden == _hidden) return;
    _hidden = hidden;
    if (hidden) {
        _touches->cancelAll();
        _fingers.clear();
        _mouseDown = false;
        if (_hooks.hidden) _hooks.hidden();
    } else {
        // The time away is not played back.
        _steps.reset();
        _lastFrame = -1.0;
        if (_hooks.shown) _hooks.shown();
    }
}

}  // namespace engine

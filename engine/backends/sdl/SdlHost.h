// The desktop host: an SDL2 window with a GL context, the frame loop at 60 frames a second,
// mouse and touch screens as touches, Escape and the back key as the back key, text input,
// clipboard, message boxes, and deterministic screenshots.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Image.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class GLRenderer;
class Scene;
class TouchInput;

class SdlHost {
public:
    struct Options {
        std::string title = "Engine";
        int windowWidth = 405;  // portrait, in screen points
        int windowHeight = 720;
        // The design area is this wide; its height follows the window's aspect ratio.
        float designWidth = 640.0f;
        bool resizable = true;
        bool hidden = false;
        // An OpenGL ES 2 context instead of desktop GL (on X11 this needs SDL_VIDEO_X11_FORCE_EGL=1).
        bool gles = false;
        // Every frame advances the world by this many seconds instead of the measured time.
        std::optional<float> fixedFrameTime;
        // Screenshot mode: run `screenshotAt` seconds at a fixed 1/60 s step, write the window's
        // pixels as PNG to `screenshotFile`, and stop.
        std::string screenshotFile;
        float screenshotAt = 0.0f;
        Color4F clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    };

    // Reads --screenshot FILE, --at SECONDS, --window WxH, --gles and --hidden into `options`;
    // other arguments are left for the app. Bad values are logged and ignored.
    static Options parseArguments(int argc, char** argv, Options options);

    // Opens the window; check isOpen() (false with a log line when there is no display or GL).
    explicit SdlHost(const Options& options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool isOpen() const { return _renderer != nullptr; }
    GLRenderer* renderer() const { return _renderer.get(); }
    const Options& options() const { return _options; }

    // Runs `scene` until the window closes or the director ends; in screenshot mode until the
    // capture is written. Returns the process exit code (non-zero when a capture failed).
    int run(Scene* scene);
    // One frame: input, the director's frame (which draws), the swap. False once the host should
    // stop (window closed, director ended).
    bool frame(float dt);
    // Shows the frame just drawn.
    void present();
    // The pixels of the frame just drawn (before its swap).
    Image capture() const;

    // Text typed while text input is on (UTF-8), for text fields.
    void setTextInputHandler(std::function<void(const std::string& text)> handler) {
        _textInput = std::move(handler);
    }
    void startTextInput();
    void stopTextInput();

    static void setClipboardText(const std::string& text);
    static std::string getClipboardText();

private:
    void handleEvent(const SDL_Event& event);
    void updateFrameSize();
    // Window points to design coordinates.
    Vec2 designPointFromWindow(float x, float y) const;
    int touchIdForFinger(long long finger);
    int runScreenshot();

    Options _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::shared_ptr<GLRenderer> _renderer;
    std::unique_ptr<TouchInput> _touches;
    std::map<long long, int> _fingers;
    bool _mouseDown = false;
    bool _quit = false;
    std::function<void(const std::string&)> _textInput;
};

}  // namespace engine

// The desktop host: an SDL2 window with a GL context, the frame loop at 60 frames a second,
// mouse and touch screens as touches, Escape and the back key as the back key, text input,
// clipboard, message boxes, and deterministic screenshots. The window shows an upright phone's
// screen: a frame of one portrait shape, letterboxed into whatever size the window has.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/sdl/PortraitFrame.h"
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
        // Set by --window: the size above is the player's, not to be fitted to the screen.
        bool windowSizeGiven = false;
        // The first window fills the screen's usable height (keeping the frame's shape) instead
        // of taking the size above.
        bool fitToScreen = false;
        // The smallest window the player can drag to, in screen points.
        int minimumWidth = 270;
        int minimumHeight = 480;
        // The design area is this wide; its height follows the frame's aspect ratio, which is
        // the first window's within `aspects` and stays for the run (scenes lay out once).
        float designWidth = 640.0f;
        AspectRange aspects;
        // Fills the window around the frame.
        Color4F marginColor{0.0f, 0.0f, 0.0f, 1.0f};
        // A PNG for the window's icon; empty: the system's default.
        std::string iconFile;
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

    // Opens the window; check isOpen() (false with a log line and openError() when there is no
    // display or GL).
    explicit SdlHost(const Options& options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool isOpen() const { return _renderer != nullptr; }
    // Why the window did not open ("" when it did); `noDisplay` when there is no screen at all.
    const std::string& openError() const { return _openError; }
    bool noDisplay() const { return _noDisplay; }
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
    // The pixels of the frame just drawn (before its swap), margins included.
    Image capture() const;
    // The same pixels as a PNG file, read and compressed a strip of rows at a time, so that the
    // window is never copied whole; empty on failure.
    Data capturePng(Image::PngCompression compression = Image::PngCompression::Small) const;

    // Where the frame sits in the window's drawable pixels, and the inverse of the touch mapping:
    // a design point to a window point (screen points, top-left origin), where a click lands on it.
    const FramePlacement& framePlacement() const { return _frame; }
    Vec2 windowPointFromDesign(const Vec2& designPoint) const;
    // Fullscreen on the desktop's own resolution, or back to the window (F11).
    void toggleFullscreen();
    bool isFullscreen() const;
    // As if the player dragged the window's edge: the frame follows in the next frame.
    void setWindowSize(int width, int height);

    // Text typed while text input is on (UTF-8), for text fields.
    void setTextInputHandler(std::function<void(const std::string& text)> handler) {
        _textInput = std::move(handler);
    }
    void startTextInput();
    void stopTextInput();

    // False (with a log line) when the clipboard cannot be reached.
    static bool setClipboardText(const std::string& text);
    static std::string getClipboardText();

private:
    void handleEvent(const SDL_Event& event);
    void sizeToScreen();
    void setIcon();
    void updateFrameSize();
    void renderFrame(Scene& scene);
    // Window points to drawable pixels, and to design coordinates through the frame.
    Vec2 pixelsFromWindow(float x, float y) const;
    Vec2 designPointFromWindow(float x, float y) const;
    int touchIdForFinger(long long finger);
    int runScreenshot();

    Options _options;
    std::string _openError;
    bool _noDisplay = false;
    // Height over width of the frame; fixed by the first layout.
    float _aspect = 0.0f;
    FramePlacement _frame;
    bool _refitWhenFramed = false;
    // The window's size before fullscreen, to return to.
    WindowSize _windowedSize;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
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

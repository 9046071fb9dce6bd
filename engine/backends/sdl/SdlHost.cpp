/*
 * Runs the engine in an SDL window: it opens the window and GL context, turns SDL events into
 * touches, keys and typed text, and paces the frames. The window may have any shape; the game is
 * drawn in a portrait frame inside it, and updateFrameSize keeps that frame in drawable pixels for
 * both drawing and input. run repeats frame, which handles events and steps the Director, and then
 * present, which shows the result. In screenshot mode it runs a computed number of frames and
 * writes the last one to a file. The Director and TextInput are shared singletons, so the
 * destructor takes back the handlers set on them.
 */
#define SDL_MAIN_HANDLED
#include "engine/backends/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MessageBox.h"
#include "engine/core/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SceneRendering.h"
#include "engine/scene/PngRowEncoder.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"

namespace engine {
namespace {

// The time step of a screenshot run when the options fix none, so that its result does not depend
// on the machine's speed.
constexpr float kScreenshotFrameTime = 1.0f / 60.0f;
// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr float kMaxFrameTime = 0.1f;

// The three range checks rely on SDL numbering a to z, 0 to 9 and F1 to F12 without gaps: SDLK_F3
// is SDLK_F1 + 2 and gives 3. A key not listed gives Unknown, which handleEvent drops.
KeyCode keyCodeFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return keyCodeForLetter(static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return keyCodeForDigit(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return keyCodeForFunctionKey(1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::ArrowLeft;
        case SDLK_RIGHT:
            return KeyCode::ArrowRight;
        case SDLK_UP:
            return KeyCode::ArrowUp;
        case SDLK_DOWN:
            return KeyCode::ArrowDown;
        default:
            return KeyCode::Unknown;
    }
}

}  // namespace

// Works on its own copy of the options and returns it, so whatever the command line does not
// mention keeps the caller's value. Unknown arguments are skipped silently, and so is an option
// that needs a value but stands last.
SdlHost::Options SdlHost::parseArguments(int argc, char** argv, Options options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--screenshot" && hasValue) {
            options.screenshotFile = argv[++i];
        } else if (arg == "--at" && hasValue) {
            char* end = nullptr;
            const float at = std::strtof(argv[++i], &end);
            // The number must fill the whole argument: "2s" leaves the s unread and is refused, as
            // are negative, infinite and NaN times. The earlier value then stays.
            if (*end != '\0' || at < 0 || !std::isfinite(at))
                logWarning("SdlHost: --at needs seconds, got '%s'", argv[i]);
            else
                options.screenshotAt = at;
        } else if (arg == "--window" && hasValue) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                options.windowWidth = w;
                options.windowHeight = h;
                // Tells the constructor to keep this size instead of fitting the window to the
                // screen.
                options.windowSizeGiven = true;
            } else {
                logWarning("SdlHost: --window needs WIDTHxHEIGHT, got '%s'", argv[i]);
            }
        } else if (arg == "--gles") {
            options.gles = true;
        } else if (arg == "--hidden") {
            options.hidden = true;
        }
    }
    return options;
}

// A step that fails fills _openError and returns early, so the object exists but has no _renderer.
// The Director is first touched after everything that can fail here, and the destructor copes with
// each of these half-built states.
SdlHost::SdlHost(const Options& options) : _options(options) {
    // Needed because SDL_MAIN_HANDLED leaves the program its own main; SDL expects this call
    // before SDL_Init.
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _noDisplay = true;
        _openError = std::string("no display to open a window on (") + SDL_GetError() + ")";
        logError("SdlHost: %s", _openError.c_str());
        return;
    }
    // Without a screen SDL may settle for a driver that draws nowhere; only someone who asked for
    // it by name gets a window nobody can see.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // With SDL_VIDEODRIVER set to "dummy" the dummy driver is accepted; with the variable unset
    // the same driver counts as no display.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        _noDisplay = true;
        _openError = "no display to open a window on (only SDL's " + driver + " driver)";
        logError("SdlHost: %s", _openError.c_str());
        return;
    }
    // SDL reads these attributes when it creates the window and the context, so setting them later
    // would have no effect on either.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    // Shown only once sized: the first size depends on the decorations the window gets.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.windowWidth, options.windowHeight, flags);
    if (_window == nullptr) {
        _openError = std::string("cannot open a window: ") + SDL_GetError();
        logError("SdlHost: %s", _openError.c_str());
        return;
    }
    SDL_SetWindowMinimumSize(_window, options.minimumWidth, options.minimumHeight);
    // A size given on the command line wins over fitting. Otherwise the window is fitted now,
    // perhaps with a guessed title bar, and once more at the first shown or exposed event.
    if (options.fitToScreen && !options.windowSizeGiven) {
        sizeToScreen();
        // Once a window manager has framed the window, its title bar is known: fit again then.
        _refitWhenFramed = true;
    }
    setIcon();
    if (!options.hidden) SDL_ShowWindow(_window);
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        _openError = std::string("cannot create a GL context: ") + SDL_GetError();
        logError("SdlHost: %s", _openError.c_str());
        return;
    }
    // The swap interval and the GL functions looked up below belong to the current context, so
    // this has to come before both.
    SDL_GL_MakeCurrent(_window, _context);
    // Vsync paces to the display; the loop's own pacing covers displays without it.
    SDL_GL_SetSwapInterval(options.screenshotFile.empty() ? 1 : 0);
    auto renderer =
        std::make_shared<GLRenderer>([](const char* name) { return SDL_GL_GetProcAddress(name); });
    // The renderer is still in the local variable, so _renderer stays null and the destructor
    // leaves the Director alone.
    if (!renderer->isReady()) {
        _openError = "the GL context cannot draw (see the log)";
        return;
    }
    _renderer = std::move(renderer);

    Director* director = Director::getInstance();
    director->reset();
    director->setAnimationInterval(1.0 / 60.0);
    // Gives the Director its frame size before a scene can run, and the design size too if it has
    // none yet.
    updateFrameSize();
    // This function captures the host, as the message box backend below does. Both must be removed
    // before the host goes, or they would call into a dead object.
    director->setRenderFunction([this](Scene& scene) { renderFrame(scene); });
    setPictureRenderer(_renderer);
    _touches = std::make_unique<TouchInput>();
    setMessageBoxBackend([this](const std::string& title, const std::string& text) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), _window);
    });
    // Typed text goes to the attached text field; the keyboard is on only while one is attached.
    SDL_StopTextInput();
    TextInput::getInstance()->setKeyboardHandler([](bool show) {
        if (show) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    });
    _textInput = [](const std::string& text) { TextInput::getInstance()->insertText(text); };
}

SdlHost::~SdlHost() {
    TextInput::getInstance()->setKeyboardHandler({});
    // _renderer is set just before the constructor changes the Director, so it tells whether there
    // is anything to undo.
    if (_renderer) {
        setMessageBoxBackend({});
        Director::getInstance()->reset();
        Director::getInstance()->setRenderFunction({});
    }
    _touches.reset();
    // The host lets go of the renderer before deleting the context it draws with, and the context
    // goes before its window.
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

// Fits the window into the part of the screen that taskbars leave free, less the decorations. On a
// usable area of 1920x1080 with unknown borders and a 16:9 shape, 43 pixels are kept for the title
// bar; the window becomes 583x1037 and its left edge lands at 668.
void SdlHost::sizeToScreen() {
    // SDL answers a negative index when it cannot tell the display; the first display is used
    // then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        logWarning("SdlHost: the screen's size is unknown (%s); the window keeps %dx%d", SDL_GetError(),
                   _options.windowWidth, _options.windowHeight);
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0) {
        // The decorations are not known before the window manager has framed the window: leave
        // room for a usual title bar, so that the top of the game never hides under the screen's edge.
        top = usable.h / 25;
    }
    // The configured size serves here for its shape alone, limited to the allowed aspects.
    const float aspect = portraitAspectFor(_options.windowWidth, _options.windowHeight, _options.aspects);
    const WindowSize size = firstWindowSize(usable.w - left - right, usable.h - top - bottom, aspect);
    if (size.width <= 0 || size.height <= 0) return;
    SDL_SetWindowSize(_window, std::max(size.width, _options.minimumWidth),
                      std::max(size.height, _options.minimumHeight));
    // SDL places the drawing area, not the decorations around it, so the left and top borders are
    // added to keep them on the screen.
    SDL_SetWindowPosition(_window, usable.x + left + (usable.w - left - right - size.width) / 2,
                          usable.y + top);
}

// An icon is optional: a missing or unreadable file leaves a warning and the window goes on
// without it.
void SdlHost::setIcon() {
    if (_options.iconFile.empty()) return;
    const Data bytes = FileUtils::getInstance()->getDataFromFile(_options.iconFile);
    std::string error;
    std::optional<Image> icon = bytes.empty() ? std::nullopt : Image::decodePng(bytes, error);
    if (!icon) {
        logWarning("SdlHost: no window icon from '%s' %s", _options.iconFile.c_str(), error.c_str());
        return;
    }
    // The surface borrows the pixels of icon instead of copying them, so icon must live until the
    // surface is freed. A row is width * 4 bytes long, one byte for each of the four channels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), icon->width, icon->height,
                                                              32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
}

void SdlHost::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // A window without area keeps the last usable layout, so the frame never shrinks to nothing.
    if (w <= 0 || h <= 0) return;
    // The shape is chosen once, from the first drawable size, and later sizes only move and scale
    // the frame. If the first is 540x960 and the window grows to 1600x900, the frame becomes
    // 506x900 at x 547, with margins beside it.
    if (_aspect <= 0.0f) _aspect = portraitAspectFor(w, h, _options.aspects);
    _drawableWidth = w;
    _drawableHeight = h;
    _frame = placeFrame(w, h, _aspect);
    Director* director = Director::getInstance();
    // The design size stays what it was: only the scale follows the window.
    const bool firstLayout = director->getDesignResolutionSize().width <= 0.0f;
    director->setFrameSize({static_cast<float>(_frame.width), static_cast<float>(_frame.height)});
    // The height follows from the kept aspect: a design width of 640 at aspect 1.5 gives 960.
    if (firstLayout) director->setDesignResolutionSize(_options.designWidth, _options.designWidth * _aspect);
}

void SdlHost::renderFrame(Scene& scene) {
    FrameSetup setup = frameSetupFromDirector(_options.clearColor);
    setup.windowWidth = _drawableWidth;
    setup.windowHeight = _drawableHeight;
    setup.frameX = _frame.x;
    // _frame counts y down from the top, while GL counts up from the bottom. In a drawable 800
    // high, a frame at y 100 with height 500 starts 200 above the bottom edge.
    setup.frameY = _drawableHeight - _frame.y - _frame.height;
    setup.marginColor = _options.marginColor;
    renderScene(*_renderer, scene, setup);
}

// SDL reports the mouse in window units, which on a high-density screen are larger than pixels: in
// a window 800 wide with a drawable of 1600, x 100 becomes 200. The max keeps a window of size 0
// from causing a division by zero.
Vec2 SdlHost::pixelsFromWindow(float x, float y) const {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    return {x * static_cast<float>(_drawableWidth) / static_cast<float>(std::max(1, windowW)),
            y * static_cast<float>(_drawableHeight) / static_cast<float>(std::max(1, windowH))};
}

// The Director was told the frame's size, not the window's, so the frame's corner is subtracted
// before it converts. A point in the margins is not refused here; handleEvent checks that where a
// touch begins.
Vec2 SdlHost::designPointFromWindow(float x, float y) const {
    const Vec2 pixels = pixelsFromWindow(x, y);
    return Director::getInstance()->convertToGL(
        {pixels.x - static_cast<float>(_frame.x), pixels.y - static_cast<float>(_frame.y)});
}

// Takes the steps of designPointFromWindow backwards: from design to frame, add the frame's
// corner, then scale pixels to window units.
Vec2 SdlHost::windowPointFromDesign(const Vec2& designPoint) const {
    const Vec2 inFrame = Director::getInstance()->convertToUI(designPoint);
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    return {(inFrame.x + static_cast<float>(_frame.x)) * static_cast<float>(windowW) /
                static_cast<float>(std::max(1, _drawableWidth)),
            (inFrame.y + static_cast<float>(_frame.y)) * static_cast<float>(windowH) /
                static_cast<float>(std::max(1, _drawableHeight))};
}

// The layout is not touched here. SDL queues a size event, and updateFrameSize runs when a later
// frame handles it.
void SdlHost::setWindowSize(int width, int height) {
    if (_window != nullptr) SDL_SetWindowSize(_window, width, height);
}

bool SdlHost::isFullscreen() const {
    // The desktop flag contains the bit of plain fullscreen as well, so a nonzero result covers
    // both kinds.
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlHost::toggleFullscreen() {
    if (_window == nullptr) return;
    const bool leaving = isFullscreen();
    // Remembered before the switch, because afterwards the window reports the screen's size.
    if (!leaving) SDL_GetWindowSize(_window, &_windowedSize.width, &_windowedSize.height);
    if (SDL_SetWindowFullscreen(_window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        logWarning("SdlHost: cannot switch fullscreen: %s", SDL_GetError());
        return;
    }
    // Without a window manager nobody gives the window its old size back.
    if (leaving && _windowedSize.width > 0)
        SDL_SetWindowSize(_window, _windowedSize.width, _windowedSize.height);
}

// Gives a finger the lowest id not in use and keeps it until the finger lifts. With ids 1 and 3
// taken the next finger gets 2, so ids stay small whatever numbers SDL uses for fingers.
int SdlHost::touchIdForFinger(long long finger) {
    auto it = _fingers.find(finger);
    if (it != _fingers.end()) return it->second;
    // Id 0 is the mouse.
    int id = 1;
    while (
        std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& entry) { return entry.second == id; }))
        ++id;
    _fingers[finger] = id;
    return id;
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_WINDOWEVENT:
            // The flag is cleared before resizing, so the fit happens once and does not undo a
            // size the player chooses later.
            if (_refitWhenFramed && (event.window.event == SDL_WINDOWEVENT_SHOWN ||
                                     event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
                _refitWhenFramed = false;
                sizeToScreen();
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateFrameSize();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The release may go to another window and never arrive here, so running touches
                // are cancelled. With _mouseDown off, later mouse moves are ignored until a new
                // press.
                _touches->cancelAll();
                _mouseDown = false;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        // Motion and button events share the layout of their first members, so motion.which below
        // is right for both.
        case SDL_MOUSEMOTION: {
            // Touch screens also send mouse events; their fingers arrive on their own.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (event.type == SDL_MOUSEMOTION) {
                if (_mouseDown) _touches->moved(0, designPointFromWindow(event.motion.x, event.motion.y));
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 point = designPointFromWindow(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // The margins are not the phone's screen: nothing there to touch.
                const Vec2 pixels = pixelsFromWindow(event.button.x, event.button.y);
                if (!_frame.contains(pixels.x, pixels.y)) break;
                _mouseDown = true;
                _touches->began(0, point);
            } else if (_mouseDown) {
                // Released without a frame check: a drag that began inside the frame must end even
                // if the button comes up over a margin.
                _mouseDown = false;
                _touches->ended(0, point);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A wheel turned away from the player (y > 0) shows what is above.
            const float steps = static_cast<float>(
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
            int x = 0, y = 0;
            // The pointer's present position decides what scrolls, since the event's own fields
            // are used for the amount only.
            SDL_GetMouseState(&x, &y);
            ScrollView::scrollWheelAt(designPointFromWindow(static_cast<float>(x), static_cast<float>(y)),
                                      -steps * ScrollView::kWheelStep);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int windowW = 1, windowH = 1;
            SDL_GetWindowSize(_window, &windowW, &windowH);
            // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide is
            // 400, the same units as the mouse.
            const float x = event.tfinger.x * static_cast<float>(windowW);
            const float y = event.tfinger.y * static_cast<float>(windowH);
            const Vec2 point = designPointFromWindow(x, y);
            if (event.type == SDL_FINGERDOWN) {
                const Vec2 pixels = pixelsFromWindow(x, y);
                if (!_frame.contains(pixels.x, pixels.y)) break;
                // Only a finger that lands inside the frame gets an entry in _fingers. One that
                // starts in a margin finds none below, so its moves and its lift are ignored.
                _touches->began(touchIdForFinger(event.tfinger.fingerId), point);
            } else if (auto it = _fingers.find(event.tfinger.fingerId); it != _fingers.end()) {
                if (event.type == SDL_FINGERMOTION) {
                    _touches->moved(it->second, point);
                } else {
                    // The touch ends before the entry is erased, because the iterator is no longer
                    // valid after that. Erasing frees the id for the next finger.
                    _touches->ended(it->second, point);
                    _fingers.erase(it);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats from a held key are dropped, so the game sees one press and one release. For
            // the same reason a held Backspace deletes once.
            if (event.key.repeat) break;
            // The window's own key, as in most desktop games and browsers.
            if (event.key.keysym.sym == SDLK_F11) {
                if (event.type == SDL_KEYDOWN) toggleFullscreen();
                break;
            }
            const KeyCode key = keyCodeFor(event.key.keysym.sym);
            // While a text field is attached, pressing Backspace edits its text and does not reach
            // the game as a key press; the release is still passed on.
            if (key == KeyCode::Backspace && event.type == SDL_KEYDOWN &&
                TextInput::getInstance()->getAttachedField() != nullptr) {
                TextInput::getInstance()->deleteBackward();
                break;
            }
            if (key != KeyCode::Unknown) _touches->dispatchKey(key, event.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            if (_textInput) _textInput(event.text.text);
            break;
        default:
            break;
    }
}

// Handles the waiting events before the Director steps, so input counts in the same frame. A quit
// event still lets this frame run, and the false result then ends the loop. Presenting is left to
// the caller, which lets runScreenshot read the picture first.
bool SdlHost::frame(float dt) {
    if (!isOpen()) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    Director* director = Director::getInstance();
    director->mainLoop(dt);
    return !_quit && !director->isEnded();
}

void SdlHost::present() {
    if (_window) SDL_GL_SwapWindow(_window);
}

Image SdlHost::capture() const { return _renderer ? _renderer->readPixels() : Image(); }

// Passes the rows from the renderer straight into the encoder. Empty data means that there was
// nothing to read or that a row failed, and runScreenshot treats it as an error.
Data SdlHost::capturePng(Image::PngCompression compression) const {
    if (!_renderer || _drawableWidth <= 0 || _drawableHeight <= 0) return {};
    PngRowEncoder encoder(_drawableWidth, _drawableHeight, compression);
    if (!_renderer->readPixelRows(
            [&encoder](std::span<const std::uint8_t> row) { return encoder.addRow(row); }))
        return {};
    return encoder.finish();
}

// Returns a process exit code: 1 without a window or when the screenshot cannot be written,
// otherwise 0.
int SdlHost::run(Scene* scene) {
    if (!isOpen()) {
        logError("SdlHost: no window to run in");
        return 1;
    }
    Director::getInstance()->runWithScene(scene);
    if (!_options.screenshotFile.empty()) return runScreenshot();

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (;;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        // Measured from start to start, so drawing and waiting both count. The first frame gets
        // nearly zero, since last was read just before the loop.
        const float measured = std::min(kMaxFrameTime, static_cast<float>(start - last) / frequency);
        last = start;
        // A fixed frame time changes what the game is told, not the pacing below.
        if (!frame(_options.fixedFrameTime.value_or(measured))) break;
        present();
        const double interval = Director::getInstance()->getAnimationInterval();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        // Sleeps off what is left of the interval: 5 ms spent of 16.7 leaves 11.7, cut to 11 whole
        // milliseconds. If present already waited for the display, little or nothing remains.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    return 0;
}

int SdlHost::runScreenshot() {
    const float dt = _options.fixedFrameTime.value_or(kScreenshotFrameTime);
    // One more than the steps needed, as the first frame has no duration. For 1 s at 1/60 that is
    // 61 frames: one of 0 s and sixty that add up to 1 s.
    const int frames = std::max(1, static_cast<int>(std::lround(_options.screenshotAt / dt)) + 1);
    for (int i = 0; i < frames; ++i) {
        // The first frame enters the scene; each later one advances the world by dt.
        if (!frame(i == 0 ? 0.0f : dt)) break;
        // The last frame is not presented: after a swap the back buffer's contents are undefined,
        // and capturePng still has to read them.
        if (i + 1 < frames) present();
    }
    const Data png = capturePng();
    if (png.empty() || !FileUtils::getInstance()->writeDataToFile(png, _options.screenshotFile)) {
        logWarning("SdlHost: cannot write the screenshot '%s'", _options.screenshotFile.c_str());
        return 1;
    }
    const RenderStats& stats = _renderer->lastFrameStats();
    logInfo("SdlHost: wrote %dx%d screenshot '%s' at %.3f s (%d draw calls in %d batches)", _drawableWidth,
            _drawableHeight, _options.screenshotFile.c_str(), (frames - 1) * dt, stats.drawCalls,
            stats.batches);
    return 0;
}

void SdlHost::startTextInput() { SDL_StartTextInput(); }
void SdlHost::stopTextInput() { SDL_StopTextInput(); }

bool SdlHost::setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    logWarning("SdlHost: cannot set the clipboard: %s", SDL_GetError());
    return false;
}

std::string SdlHost::getClipboardText() {
    // SDL hands over a string that the caller must release with SDL_free, so it is copied first.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace engine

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
#include "engine/scene/Scene.h"
#include "engine/ui/TextInput.h"

namespace engine {
namespace {

constexpr float kScreenshotFrameTime = 1.0f / 60.0f;
// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr float kMaxFrameTime = 0.1f;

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

SdlHost::Options SdlHost::parseArguments(int argc, char** argv, Options options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--screenshot" && hasValue) {
            options.screenshotFile = argv[++i];
        } else if (arg == "--at" && hasValue) {
            char* end = nullptr;
            const float at = std::strtof(argv[++i], &end);
            if (*end != '\0' || at < 0 || !std::isfinite(at))
                log("SdlHost: --at needs seconds, got '%s'", argv[i]);
            else
                options.screenshotAt = at;
        } else if (arg == "--window" && hasValue) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                options.windowWidth = w;
                options.windowHeight = h;
            } else {
                log("SdlHost: --window needs WIDTHxHEIGHT, got '%s'", argv[i]);
            }
        } else if (arg == "--gles") {
            options.gles = true;
        } else if (arg == "--hidden") {
            options.hidden = true;
        }
    }
    return options;
}

SdlHost::SdlHost(const Options& options) : _options(options) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SdlHost: no video: %s", SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.windowWidth, options.windowHeight, flags);
    if (_window == nullptr) {
        log("SdlHost: cannot open a window: %s", SDL_GetError());
        return;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        log("SdlHost: cannot create a GL context: %s", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Vsync paces to the display; the loop's own pacing covers displays without it.
    SDL_GL_SetSwapInterval(options.screenshotFile.empty() ? 1 : 0);
    auto renderer =
        std::make_shared<GLRenderer>([](const char* name) { return SDL_GL_GetProcAddress(name); });
    if (!renderer->isReady()) return;
    _renderer = std::move(renderer);

    Director* director = Director::getInstance();
    director->reset();
    director->setAnimationInterval(1.0 / 60.0);
    updateFrameSize();
    installRenderer(_renderer, options.clearColor);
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
    if (_renderer) {
        setMessageBoxBackend({});
        Director::getInstance()->reset();
        Director::getInstance()->setRenderFunction({});
    }
    _touches.reset();
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

void SdlHost::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    if (w <= 0 || h <= 0) return;
    Director* director = Director::getInstance();
    director->setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    director->setDesignResolutionSize(_options.designWidth, _options.designWidth * static_cast<float>(h) / w);
}

Vec2 SdlHost::designPointFromWindow(float x, float y) const {
    int windowW = 1, windowH = 1, drawableW = 1, drawableH = 1;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(_window, &drawableW, &drawableH);
    const Vec2 pixels{x * drawableW / std::max(1, windowW), y * drawableH / std::max(1, windowH)};
    return Director::getInstance()->convertToGL(pixels);
}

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
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateFrameSize();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                _touches->cancelAll();
                _mouseDown = false;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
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
                _mouseDown = true;
                _touches->began(0, point);
            } else if (_mouseDown) {
                _mouseDown = false;
                _touches->ended(0, point);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int windowW = 1, windowH = 1;
            SDL_GetWindowSize(_window, &windowW, &windowH);
            const Vec2 point = designPointFromWindow(event.tfinger.x * windowW, event.tfinger.y * windowH);
            if (event.type == SDL_FINGERDOWN) {
                _touches->began(touchIdForFinger(event.tfinger.fingerId), point);
            } else if (auto it = _fingers.find(event.tfinger.fingerId); it != _fingers.end()) {
                if (event.type == SDL_FINGERMOTION) {
                    _touches->moved(it->second, point);
                } else {
                    _touches->ended(it->second, point);
                    _fingers.erase(it);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;
            const KeyCode key = keyCodeFor(event.key.keysym.sym);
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

int SdlHost::run(Scene* scene) {
    if (!isOpen()) {
        log("SdlHost: no window to run in");
        return 1;
    }
    Director::getInstance()->runWithScene(scene);
    if (!_options.screenshotFile.empty()) return runScreenshot();

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (;;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const float measured = std::min(kMaxFrameTime, static_cast<float>(start - last) / frequency);
        last = start;
        if (!frame(_options.fixedFrameTime.value_or(measured))) break;
        present();
        const double interval = Director::getInstance()->getAnimationInterval();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    return 0;
}

int SdlHost::runScreenshot() {
    const float dt = _options.fixedFrameTime.value_or(kScreenshotFrameTime);
    const int frames = std::max(1, static_cast<int>(std::lround(_options.screenshotAt / dt)) + 1);
    for (int i = 0; i < frames; ++i) {
        // The first frame enters the scene; each later one advances the world by dt.
        if (!frame(i == 0 ? 0.0f : dt)) break;
        if (i + 1 < frames) present();
    }
    const Image image = capture();
    const Data png = image.encodePng();
    if (png.empty() || !FileUtils::getInstance()->writeDataToFile(png, _options.screenshotFile)) {
        log("SdlHost: cannot write the screenshot '%s'", _options.screenshotFile.c_str());
        return 1;
    }
    const RenderStats& stats = _renderer->lastFrameStats();
    log("SdlHost: wrote %dx%d screenshot '%s' at %.3f s (%d draw calls in %d batches)", image.width,
        image.height, _options.screenshotFile.c_str(), (frames - 1) * dt, stats.drawCalls, stats.batches);
    return 0;
}

void SdlHost::startTextInput() { SDL_StartTextInput(); }
void SdlHost::stopTextInput() { SDL_StopTextInput(); }

void SdlHost::setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) log("SdlHost: cannot set the clipboard: %s", SDL_GetError());
}

std::string SdlHost::getClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace engine

/*
 * Opens a hidden SDL window with a GL context and makes the engine draw through it, so that frames
 * can be read back and saved as PNG. The constructor returns at the first failure with the reason
 * in _error, and the destructor releases just what was reached. The define must stay ahead of
 * SDL.h, which would otherwise rename main on some platforms.
 */
#define SDL_MAIN_HANDLED
#include "apps/quarrow-sim/SimWindow.h"

#include <SDL.h>

#include <cmath>
#include <fstream>

#include "engine/base/Director.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SceneRendering.h"

namespace sim {

SimWindow::SimWindow(const engine::Size& frameSize) {
    // With SDL_MAIN_HANDLED the program keeps its own main, and SDL has to be told so before
    // SDL_Init.
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        _error = std::string("no video: ") + SDL_GetError();
        return;
    }
    _sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // No high-DPI scaling: the drawable must be exactly the host's frame, pixel for pixel.
    const int width = static_cast<int>(std::lround(frameSize.width));
    const int height = static_cast<int>(std::lround(frameSize.height));
    _window = SDL_CreateWindow("quarrow-sim", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (_window == nullptr) {
        _error = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        _error = std::string("cannot create a GL context: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(_window, _context);
    auto renderer =
        std::make_shared<engine::GLRenderer>([](const char* name) { return SDL_GL_GetProcAddress(name); });
    if (!renderer->isReady()) {
        _error = "the GL renderer did not start (the log says why)";
        return;
    }
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(_window, &drawableWidth, &drawableHeight);
    // A 640x960 frame with a 1280x1920 drawable, for instance, is refused here.
    if (drawableWidth != width || drawableHeight != height) {
        _error = "the window is " + std::to_string(drawableWidth) + "x" + std::to_string(drawableHeight) +
                 " pixels, not the frame's " + std::to_string(width) + "x" + std::to_string(height);
        return;
    }
    // Stored only after the checks have passed, so a null _renderer tells saveFrame() and the
    // destructor that nothing was installed.
    _renderer = std::move(renderer);
    engine::installRenderer(_renderer);
}

SimWindow::~SimWindow() {
    // The director lets go of its render function first, then the renderer is released while its
    // context still exists.
    if (_renderer) engine::Director::getInstance()->setRenderFunction({});
    _renderer.reset();
    if (_context != nullptr) SDL_GL_DeleteContext(_context);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    if (_sdlStarted) SDL_Quit();
}

std::string SimWindow::saveFrame(const std::string& path) const {
    if (!_renderer) return "no window to take a screenshot of (run with --window)";
    const engine::Data png = _renderer->readPixels().encodePng();
    if (png.empty()) return "nothing drawn yet to save as " + path;
    // Not through the game's file utilities: writing there would empty their caches mid-run.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A file that could not be opened also ends here, since writing to a failed stream leaves it
    // failed.
    if (!file.good()) return "cannot write " + path;
    return {};
}

}  // namespace sim

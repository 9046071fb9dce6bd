// A hidden SDL window with a GL context whose renderer draws the simulated frames, so that a
// script can save any moment of a run as a picture. The session's frame loop stays in charge.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Size.h"

struct SDL_Window;

namespace engine {
class GLRenderer;
}

namespace sim {

class SimWindow {
public:
    // Opens a window of `frameSize` pixels and makes the director draw with GL from now on
    // (replacing the headless host's null renderer). Check error(): "" when it worked.
    explicit SimWindow(const engine::Size& frameSize);
    ~SimWindow();
    SimWindow(const SimWindow&) = delete;
    SimWindow& operator=(const SimWindow&) = delete;

    // Why there is no window (no display, no GL); "" when there is one.
    const std::string& error() const { return _error; }

    // Writes the frame drawn last as PNG; returns "" or what went wrong.
    std::string saveFrame(const std::string& path) const;

private:
    std::string _error;
    bool _sdlStarted = false;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::shared_ptr<engine::GLRenderer> _renderer;
};

}  // namespace sim

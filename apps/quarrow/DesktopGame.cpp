/*
 * Runs the desktop game's frames in one of two ways: in real time until the host stops, or for a
 * counted number of fixed steps that end in a PNG. Both run with an SDL event watch installed,
 * which turns window events into calls on the application delegate. The director's isAnimating()
 * serves as the shared sign of whether the game is in the foreground. The return values become the
 * process exit code.
 */
#include "DesktopGame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "StartupTimeline.h"
#include "engine/backends/sdl/SdlHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "game/app/AppDelegate.h"

namespace {

// Used only when the host's options give no fixed frame time.
constexpr float kScreenshotStep = 1.0f / 60.0f;
// Caps the time one frame may advance the game: after a stall of 3 s it moves on by 0.1 s instead
// of jumping.
constexpr float kLongestFrame = 0.1f;

// SDL calls this while it gathers events, on the thread that polls them (the engine thread).
int watchWindow(void* userData, SDL_Event* event) {
    // SDL ignores what an event watch returns, so 0 here does not drop the event. `userData` is
    // the delegate given to SDL_AddEventWatch().
    if (event->type != SDL_WINDOWEVENT) return 0;
    auto* delegate = static_cast<AppDelegate*>(userData);
    switch (event->window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising can bring both events, hidden and minimised; the first stops the
            // animation, so the second finds nothing to do. Restoring works the same way round.
            if (engine::Director::getInstance()->isAnimating()) delegate->applicationDidEnterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (!engine::Director::getInstance()->isAnimating()) delegate->applicationWillEnterForeground();
            break;
        default:
            break;
    }
    return 0;
}

void logStartup(const StartupTimeline& timeline) {
    engine::logInfo("quarrow: start-up: %s", timeline.summary().c_str());
}

int runScreenshot(engine::SdlHost& host, StartupTimeline& timeline) {
    const auto& options = host.options();
    const float dt = options.fixedFrameTime.value_or(kScreenshotStep);
    // The first frame advances by 0, so one more frame than steps is needed: 2 s at 1/60 s makes
    // 120 steps and 121 frames. Rounding keeps a float quotient such as 119.9999 from losing a
    // step, and a time of 0 still draws one frame.
    const int frames = std::max(1, static_cast<int>(std::lround(options.screenshotAt / dt)) + 1);
    for (int i = 0; i < frames; ++i) {
        if (!host.frame(i == 0 ? 0.0f : dt)) break;
        if (i == 0) timeline.mark("first frame");
        // The last frame is not presented, because swapping the buffers may leave the back buffer
        // undefined before capturePng() reads it.
        if (i + 1 < frames) host.present();
    }
    const engine::Data png = host.capturePng(engine::Image::PngCompression::Fast);
    if (png.empty() || !engine::FileUtils::getInstance()->writeDataToFile(png, options.screenshotFile)) {
        engine::logWarning("quarrow: cannot write the screenshot '%s'", options.screenshotFile.c_str());
        return 1;
    }
    timeline.mark("screenshot");
    logStartup(timeline);
    engine::logInfo("quarrow: wrote '%s' at %.3f s", options.screenshotFile.c_str(),
                    static_cast<double>((frames - 1) * dt));
    return 0;
}

int runInteractive(engine::SdlHost& host, StartupTimeline& timeline) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool shown = false;
    for (;;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        // Time from the start of the previous frame to the start of this one, so drawing,
        // presenting and the delay all count. A fixed frame time in the options replaces it.
        const float measured =
            std::min(kLongestFrame, static_cast<float>(start - last) / static_cast<float>(frequency));
        last = start;
        if (!host.frame(host.options().fixedFrameTime.value_or(measured))) break;
        host.present();
        if (!shown) {
            shown = true;
            timeline.mark("first frame");
            logStartup(timeline);
        }
        const double interval = engine::Director::getInstance()->getAnimationInterval();
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
        // Sleeps for what is left of the interval, cut to whole milliseconds: 16.67 ms less 5 ms
        // spent gives a delay of 11 ms. A frame that took longer goes straight on to the next.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    return 0;
}

}  // namespace

int runDesktopGame(engine::SdlHost& host, AppDelegate& delegate, StartupTimeline& timeline) {
    SDL_AddEventWatch(watchWindow, &delegate);
    const bool interactive = host.options().screenshotFile.empty();
    const int code = interactive ? runInteractive(host, timeline) : runScreenshot(host, timeline);
    // The watch holds a bare pointer to the delegate, so it must be removed before the caller can
    // destroy it.
    SDL_DelEventWatch(watchWindow, &delegate);
    // Closing the window ends the app as a phone ends one in the background: the game saves
    // and waits for the disk first. (Still in the background, it has saved already.)
    if (interactive && engine::Director::getInstance()->isAnimating())
        delegate.applicationDidEnterBackground();
    return code;
}

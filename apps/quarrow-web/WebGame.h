// The game in the page: the browser host, the platform services behind the native bridge, the
// application delegate, and what the page reads back (the state object, frame times). One per
// page; it lives until the page goes, since the browser runs the frame loop after main returns.
#pragma once

#include <memory>
#include <string>

#include "apps/quarrow-sim/PlayTracker.h"
#include "engine/backends/web/WebHost.h"
#include "game/app/AppDelegate.h"

namespace platform {
class DesktopServices;
}

class WebGame {
public:
    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // False when the page has no WebGL (logged).
    bool launch();

    // The simulator's "state" object, as compact JSON.
    std::string stateJson() const;
    void pressBack();
    // Writes the dig position now (the page is going, or asks for a saved state).
    void saveNow();

private:
    engine::WebHost _host;
    std::unique_ptr<platform::DesktopServices> _services;
    sim::PlayTracker _tracker;
    // Called after every game frame: keeps the saved dig position at most a second old, so
    // that a killed tab loses no more than that.
    void keepPositionFresh(double frameMilliseconds);

    AppDelegate _delegate;
    bool _launched = false;
    double _sincePositionSave = 0.0;
    int _savedPosition = -1;
};

// One queued background load: how to start it, and whether it has started and finished.
#pragma once

#include <functional>

struct LoaderInfo {
    bool done = false;
    bool started = false;
    // Starts the load; it must set the bool it is handed (the entry's own `done`) to true once
    // the load has finished, on the engine thread.
    std::function<void(bool& done)> loader;
};

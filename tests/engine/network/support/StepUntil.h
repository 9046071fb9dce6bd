// Runs frames until the main thread has received what worker threads hand over.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/backends/headless/HeadlessHost.h"

namespace engine::testing {

// Steps frames until `done` holds or `maxFrames` frames have passed; true when it held. Each
// frame also gives the worker threads a millisecond, since frames alone take no time.
inline bool stepUntil(HeadlessHost& host, const std::function<bool()>& done, int maxFrames = 10'000) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return true;
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace engine::testing

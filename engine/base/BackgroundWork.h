// Work that need not run on the main thread: decoding, saving, blocking transfers. Where the
// platform has threads it gets a detached thread of its own; where it has none (a browser page
// without shared memory) it runs on the main thread at the start of a later frame, one piece of
// work per frame, so that a queue of decodes spreads over frames instead of stalling one.
#pragma once

#include <functional>

namespace engine {

// False in a single-threaded build: std::thread cannot start there.
constexpr bool platformHasThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

// Runs `work` off the calling thread where it can (else through runInLaterFrames). When the
// system refuses a thread, the work runs at once on the calling thread (with a log line), so
// that nothing asked for is dropped.
void runInBackground(std::function<void()> work);

// Main thread only: runs `work` on the main thread at the start of a later frame, one piece
// per frame in the order asked, also for pieces that the work itself asks for.
void runInLaterFrames(std::function<void()> work);

}  // namespace engine

// The transfer behind HttpClient: blocking on worker threads where there are threads (libcurl),
// started and answered later where there are none (the browser's fetch). Private to
// engine/network.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "engine/network/HttpRequest.h"

namespace engine::http_transfer {

// Once per process, before any transfer, from the main thread.
void initialise();

// Runs the request on the calling thread. Polls `abort` while waiting and gives up soon after
// it becomes true (the response then says "cancelled").
HttpResponse perform(const HttpRequest& request, const std::atomic<bool>& abort);

// Single-threaded builds only: starts the request and returns at once; `done` runs once, later,
// on the main thread, with the response (also for failures). Once `abort` is true the transfer
// is given up and `done` may not run.
using Completion = std::function<void(HttpResponse response)>;
void start(const HttpRequest& request, std::shared_ptr<const std::atomic<bool>> abort, Completion done);

}  // namespace engine::http_transfer

// The blocking transfer behind HttpClient (libcurl on the desktop; a web build supplies its own).
// Private to engine/network.
#pragma once

#include <atomic>

#include "engine/network/HttpRequest.h"

namespace engine::http_transfer {

// Once per process, before any transfer, from the main thread.
void initialise();

// Runs the request on the calling thread. Polls `abort` while waiting and gives up soon after
// it becomes true (the response then says "cancelled").
HttpResponse perform(const HttpRequest& request, const std::atomic<bool>& abort);

}  // namespace engine::http_transfer

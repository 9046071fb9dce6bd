// What to fetch, and what came back: the values the HTTP client takes and hands to handlers.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "engine/core/Data.h"

namespace engine {

struct HttpRequest {
    enum class Method { Get };

    std::string url;
    // The caller's label for the request; the response carries it back.
    std::string tag;
    Method method = Method::Get;
    // Until the server accepts the connection.
    std::chrono::milliseconds connectTimeout{10'000};
    // For the whole transfer, connection included.
    std::chrono::milliseconds totalTimeout{60'000};
    // The most body bytes kept, counted after the transfer's own decompression and enforced while
    // they arrive: a small packed answer may unpack to gigabytes. A larger answer fails.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;

    static constexpr std::size_t kDefaultMaxBodyBytes = 32 * 1024 * 1024;
};

struct HttpResponse {
    std::string url;
    std::string tag;
    // True only for a complete transfer answered with a 2xx status.
    bool succeeded = false;
    // The HTTP status; 0 when no answer came (no connection, time-out, cancelled).
    long statusCode = 0;
    // What the server sent, also for error statuses.
    Data body;
    // Empty on success; otherwise a line for the log.
    std::string errorText;
};

}  // namespace engine

// An event-driven HTTP/1.1 front: a few event loops wait on their connections with epoll, so a
// slow or silent client costs a socket and a small buffer, never a thread. A loop runs the
// handler itself once a whole request head is in (the handler may wait on the score store, which
// has timeouts of its own); having no hand-over between threads keeps a request's latency low.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/leaderboard-server/HttpMessage.h"

namespace leaderboard {

struct HttpLimits {
    // Event loops, each on a thread of its own; connections are spread over them.
    int workers = 16;
    int backlog = 1024;
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 64;
    // From a connection's first byte of a request to its blank line.
    std::chrono::milliseconds requestTimeout{5000};
    // A kept-alive connection waiting for its next request.
    std::chrono::milliseconds idleTimeout{15000};
    // A response the client does not read.
    std::chrono::milliseconds writeTimeout{5000};
    int maxRequestsPerConnection = 1000;
    HeadLimits head;
    // The JSON bodies of a 503 to a connection beyond the caps, and of a 500 when the handler
    // throws.
    std::string busyBody = "{\"error\":\"too many connections\"}";
    std::string failureBody = "{\"error\":\"the server failed\"}";
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpFront {
public:
    HttpFront(HttpHandler handler, const HttpLimits& limits);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds (port 0: a free one) and serves on threads of its own. The bound port, or -1 with
    // the reason in `error`.
    int start(const std::string& address, int port, std::string& error);
    // Waits until stop().
    void wait();
    // Closes every connection; safe from a signal handler's thread and more than once.
    void stop();

private:
    class Loop;
    struct Shared;
    std::unique_ptr<Shared> _shared;
    std::vector<std::unique_ptr<Loop>> _loops;
};

}  // namespace leaderboard

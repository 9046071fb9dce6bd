// An event-driven HTTP/1.1 front: a few event loops wait on their connections with epoll, so a
// slow or silent client costs a socket and a small buffer, never a thread. Each loop has a
// handler of its own and answers a request on its own thread as soon as the request's head is
// in; a handler that waits for a store answers later, and its loop reads other connections
// meanwhile. Connections are spread evenly over the loops when they are accepted.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/leaderboard-server/EventLoop.h"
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

class HttpFront {
    class Loop;

public:
    // Answers one request, once, on the thread of the loop that read it. Copies are the same
    // answer; every one after the first, and one for a connection that has closed, is dropped.
    class Responder {
    public:
        void operator()(HttpResponse response) const;

    private:
        friend class HttpFront;
        Responder(Loop& loop, int fd, std::uint64_t serial) : _loop(&loop), _fd(fd), _serial(serial) {}
        Loop* _loop;
        int _fd;
        std::uint64_t _serial;
    };

    class Handler {
    public:
        virtual ~Handler() = default;
        // On the loop's thread. Until `respond` is called, the connection reads no other
        // request; when it is not called within the request timeout, the connection closes.
        virtual void handle(const HttpRequest& request, Responder respond) = 0;
    };
    // Makes each loop's handler when the front starts; a handler lives until its loop has ended.
    using HandlerFactory = std::function<std::unique_ptr<Handler>(EventLoop& loop)>;

    HttpFront(HandlerFactory handlers, const HttpLimits& limits);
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
    struct Shared;
    std::unique_ptr<Shared> _shared;
    std::vector<std::unique_ptr<Loop>> _loops;
};

}  // namespace leaderboard

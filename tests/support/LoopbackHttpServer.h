// A tiny HTTP/1.1 server on 127.0.0.1 for network tests: serves a map of path -> reply on a
// port the system picks, can fail a path a number of times, and counts what it was asked.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Extra header lines ("Content-Encoding: gzip"), sent as given.
        std::vector<std::string> headers = {};
    };
    enum class Failure {
        Status500,  // a complete answer with status 500
        Truncated,  // status 200, but the connection closes halfway through the body
        Hold,       // no answer until release() or the client gives up
        Garbage,    // bytes that are no HTTP answer at all, then the connection closes
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Unknown paths get 404 with an empty body.
    void serve(const std::string& path, Reply reply);
    // The next `times` requests for `path` fail this way, then it is served normally.
    void failNext(const std::string& path, int times, Failure failure);
    // Paths without a reply of their own get this one instead of 404.
    void serveEveryOtherPath(Reply reply);
    // Every request from now on fails this way (none: served normally again).
    void failEveryRequest(std::optional<Failure> failure);
    // Lets every held request go on (with its normal reply).
    void release();

    // Requests seen for `path` (failed ones included).
    int hits(const std::string& path) const;
    // Requests seen for any path.
    int totalHits() const;
    std::string url(const std::string& path) const;
    int port() const { return _port; }

    // A loopback URL where nothing listens (a port that was just bound and closed again).
    static std::string unreachableUrl();

private:
    void acceptLoop();
    void handle(int connection);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _releasedFlag = false;
    std::map<std::string, Reply> _replies;
    std::optional<Reply> _otherPaths;
    std::optional<Failure> _everyRequest;
    std::map<std::string, std::vector<Failure>> _failures;
    std::map<std::string, int> _hits;
    std::vector<std::thread> _connections;
};

}  // namespace engine::testing

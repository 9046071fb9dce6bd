// The leaderboard service on HTTP (cpp-httplib): GET "/activity/info?info=..." on a pool of
// worker threads; every other path is 404. Answers carry CORS headers for the allowed origins,
// so that the web build's page can read them.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/leaderboard-server/LeaderboardService.h"

namespace httplib {
class Server;
}

namespace leaderboard {

class LeaderboardHttpServer {
public:
    // `allowedOrigins`: page origins that may read the answers ("*": any); empty: none.
    LeaderboardHttpServer(LeaderboardService& service, int threads,
                          std::vector<std::string> allowedOrigins = {});
    ~LeaderboardHttpServer();
    LeaderboardHttpServer(const LeaderboardHttpServer&) = delete;
    LeaderboardHttpServer& operator=(const LeaderboardHttpServer&) = delete;

    // Binds (port 0: a free one) and serves on a thread of its own. The bound port, or -1.
    int start(const std::string& address, int port);
    // Serves on the calling thread until stop(); false when binding fails.
    bool run(const std::string& address, int port);
    void stop();

private:
    std::unique_ptr<httplib::Server> _http;
    std::thread _thread;
};

}  // namespace leaderboard

// The leaderboard service on HTTP: GET "/activity/info?info=..." (and its CORS preflight) on
// the event-driven front; every other path is 404. Requests beyond a client address's rate are
// refused before any deciphering.
#pragma once

#include <string>
#include <vector>

#include "tools/leaderboard-server/HttpFront.h"
#include "tools/leaderboard-server/LeaderboardService.h"
#include "tools/leaderboard-server/RateLimiter.h"

namespace leaderboard {

struct HttpSettings {
    HttpLimits limits;
    // Per client address; 0 lets everything through.
    double requestsPerSecond = 0;
    double burst = 1;
    // The one origin whose pages may read the replies in a browser; empty: none.
    std::string corsOrigin;
    // Addresses of HTTP proxies in front of the server: for their requests, the client is the
    // last address they add to "X-Forwarded-For". Nobody else's header is believed.
    std::vector<std::string> trustedProxies;
};

class LeaderboardHttpServer {
public:
    LeaderboardHttpServer(LeaderboardService& service, const HttpSettings& settings);
    ~LeaderboardHttpServer();
    LeaderboardHttpServer(const LeaderboardHttpServer&) = delete;
    LeaderboardHttpServer& operator=(const LeaderboardHttpServer&) = delete;

    // Binds (port 0: a free one) and serves on threads of its own. The bound port, or -1.
    int start(const std::string& address, int port, std::string& error);
    int start(const std::string& address, int port);
    // Waits until stop().
    void wait();
    // Safe from a signal handler.
    void stop();

private:
    class LoopHandler;

    void answer(const HttpRequest& request, ScoreSession& session, const HttpFront::Responder& respond);
    void addCors(const std::string& origin, HttpResponse& response) const;
    std::string clientOf(const HttpRequest& request) const;

    LeaderboardService& _service;
    HttpSettings _settings;
    RateLimiter _perAddress;
    HttpFront _front;
};

}  // namespace leaderboard

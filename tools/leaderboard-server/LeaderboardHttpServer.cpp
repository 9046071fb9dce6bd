#include "tools/leaderboard-server/LeaderboardHttpServer.h"

#include <httplib.h>

namespace leaderboard {

namespace {

// The value of Access-Control-Allow-Origin for a request from `origin`; "" for none.
std::string allowOriginFor(const std::vector<std::string>& allowed, const std::string& origin) {
    if (origin.empty()) return "";
    for (const std::string& entry : allowed) {
        if (entry == "*") return "*";
        if (entry == origin) return origin;
    }
    return "";
}

}  // namespace

LeaderboardHttpServer::LeaderboardHttpServer(LeaderboardService& service, int threads,
                                             std::vector<std::string> allowedOrigins)
    : _http(std::make_unique<httplib::Server>()) {
    _http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Requests are one short line; a client that sends more is not a game.
    _http->set_payload_max_length(16 * 1024);
    _http->set_keep_alive_max_count(1000);
    _http->Get("/activity/info", [&service, origins = std::move(allowedOrigins)](
                                     const httplib::Request& request, httplib::Response& response) {
        // A simple GET: the browser sends no preflight, only checks this header on the answer.
        const std::string allowOrigin = allowOriginFor(origins, request.get_header_value("Origin"));
        if (!allowOrigin.empty()) response.set_header("Access-Control-Allow-Origin", allowOrigin);
        if (!origins.empty()) response.set_header("Vary", "Origin");
        // httplib has already URL-decoded the query ("+" to space included), as the game encoded it.
        const Answer answer = request.has_param("info")
                                  ? service.handle(request.get_param_value("info"))
                                  : Answer{400, "{\"code\":6,\"error\":\"no query value \\\"info\\\"\"}"};
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    });
}

LeaderboardHttpServer::~LeaderboardHttpServer() { stop(); }

int LeaderboardHttpServer::start(const std::string& address, int port) {
    const int bound =
        port == 0 ? _http->bind_to_any_port(address) : (_http->bind_to_port(address, port) ? port : -1);
    if (bound < 0) return -1;
    _thread = std::thread([this] { _http->listen_after_bind(); });
    return bound;
}

bool LeaderboardHttpServer::run(const std::string& address, int port) { return _http->listen(address, port); }

void LeaderboardHttpServer::stop() {
    _http->stop();
    if (_thread.joinable()) _thread.join();
}

}  // namespace leaderboard

/*
 * Answers leaderboard requests that arrive through an HttpFront, passing the "info" query value of
 * one path to the LeaderboardService. When the front starts, each loop gets a LoopHandler with its
 * own ScoreSession, while the settings and the per-address limiter are shared by all loops. A
 * request goes through the path, method and rate checks in answer before the service sees it, and
 * each of these replies, early or late, leaves through one closure that adds the CORS headers.
 */
#include "tools/leaderboard-server/LeaderboardHttpServer.h"

#include <algorithm>

namespace leaderboard {
namespace {

HttpResponse responseOf(Answer answer) {
    return {answer.status, "application/json", std::move(answer.body), {}};
}

// Gives the front's own 503 and 500 bodies the form of the other refusals; only the bodies are
// taken, so the statuses stay the front's.
HttpLimits withOurBodies(HttpLimits limits) {
    limits.busyBody = refusal(Refusal::TooManyConnections, "too many connections").body;
    limits.failureBody = refusal(Refusal::StoreFailed, "the server failed").body;
    return limits;
}

}  // namespace

// A loop's way to the store, and the server's answers through it.
class LeaderboardHttpServer::LoopHandler : public HttpFront::Handler {
public:
    LoopHandler(LeaderboardHttpServer& server, EventLoop& loop)
        : _server(server), _session(server._service.sessionOn(loop)) {}

    void handle(const HttpRequest& request, HttpFront::Responder respond) override {
        _server.answer(request, *_session, respond);
    }

private:
    LeaderboardHttpServer& _server;
    std::unique_ptr<ScoreSession> _session;
};

LeaderboardHttpServer::LeaderboardHttpServer(LeaderboardService& service, const HttpSettings& settings)
    : _service(service),
      _settings(settings),
      _perAddress(settings.requestsPerSecond, settings.burst),
      _front([this](EventLoop& loop) { return std::make_unique<LoopHandler>(*this, loop); },
             withOurBodies(settings.limits)) {}

// The handlers refer to this object, so the loops must end before its members go. Without stop
// first, wait would block.
LeaderboardHttpServer::~LeaderboardHttpServer() {
    stop();
    wait();
}

int LeaderboardHttpServer::start(const std::string& address, int port, std::string& error) {
    return _front.start(address, port, error);
}

int LeaderboardHttpServer::start(const std::string& address, int port) {
    std::string ignored;
    return start(address, port, ignored);
}

void LeaderboardHttpServer::wait() { _front.wait(); }

void LeaderboardHttpServer::stop() { _front.stop(); }

void LeaderboardHttpServer::addCors(const std::string& origin, HttpResponse& response) const {
    if (_settings.corsOrigin.empty()) return;
    // Only the web build's origin is named; every other page's script gets no reply to read.
    if (origin == _settings.corsOrigin)
        response.headers.emplace_back("Access-Control-Allow-Origin", _settings.corsOrigin);
    // Sent even when the origin does not match: the reply depends on Origin, and a cache must not
    // reuse one origin's copy for another.
    response.headers.emplace_back("Vary", "Origin");
}

std::string LeaderboardHttpServer::clientOf(const HttpRequest& request) const {
    const auto& proxies = _settings.trustedProxies;
    // The forwarded header counts only when the direct peer is a listed proxy, since any client
    // can send one.
    if (std::find(proxies.begin(), proxies.end(), request.peer) == proxies.end()) return request.peer;
    const std::string forwarded = request.header("x-forwarded-for");
    const auto comma = forwarded.rfind(',');
    // Proxies append the address they saw, so the last entry is the nearest proxy's: "a, b" gives
    // "b" once trimmed.
    std::string client = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    client.erase(0, client.find_first_not_of(' '));
    client.erase(client.find_last_not_of(' ') + 1);
    return client.empty() ? request.peer : client;
}

void LeaderboardHttpServer::answer(const HttpRequest& request, ScoreSession& session,
                                   const HttpFront::Responder& respond) {
    // Holds the origin and respond by value, because the service may answer after this method has
    // returned.
    auto finish = [this, origin = request.header("origin"), respond](HttpResponse response) {
        addCors(origin, response);
        respond(std::move(response));
    };
    if (request.path != "/activity/info") {
        HttpResponse response = responseOf(refusal(Refusal::UnknownRequest, "no such path"));
        // One refusal kind serves both the 404 and the 405, so each branch sets its own status.
        response.status = 404;
        finish(std::move(response));
    } else if (request.method == "OPTIONS") {
        // The preflight a browser sends before a request it may not make on its own.
        finish({204,
                "application/json",
                "",
                {{"Access-Control-Allow-Methods", "GET, OPTIONS"},
                 {"Access-Control-Allow-Headers", "Content-Type"},
                 {"Access-Control-Max-Age", "86400"}}});
    } else if (request.method != "GET") {
        HttpResponse response = responseOf(refusal(Refusal::UnknownRequest, "only GET"));
        response.status = 405;
        response.headers.emplace_back("Allow", "GET, OPTIONS");
        finish(std::move(response));
    } else if (!_perAddress.allow(clientOf(request))) {
        // The limiter is asked only after the path and method checks, so unknown paths and
        // preflights use up none of an address's allowance, while a GET without "info" does.
        HttpResponse response =
            responseOf(refusal(Refusal::TooManyRequests, "too many requests from this address, later"));
        response.headers.emplace_back("Retry-After", "1");
        finish(std::move(response));
    } else if (const auto info = request.queryValue("info")) {
        _service.handle(*info, session, [finish = std::move(finish)](Answer answer) {
            finish(responseOf(std::move(answer)));
        });
    } else {
        finish(responseOf(refusal(Refusal::NoQuery, "no query value \"info\"")));
    }
}

}  // namespace leaderboard

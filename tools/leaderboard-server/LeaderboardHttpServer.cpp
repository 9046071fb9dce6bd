#include "tools/leaderboard-server/LeaderboardHttpServer.h"

#include <algorithm>

namespace leaderboard {
namespace {

HttpResponse responseOf(const Answer& answer) { return {answer.status, "application/json", answer.body, {}}; }

HttpLimits withOurBodies(HttpLimits limits) {
    limits.busyBody = refusal(Refusal::TooManyConnections, "too many connections").body;
    limits.failureBody = refusal(Refusal::StoreFailed, "the server failed").body;
    return limits;
}

}  // namespace

LeaderboardHttpServer::LeaderboardHttpServer(LeaderboardService& service, const HttpSettings& settings)
    : _service(service),
      _settings(settings),
      _perAddress(settings.requestsPerSecond, settings.burst),
      _front([this](const HttpRequest& request) { return answer(request); }, withOurBodies(settings.limits)) {
}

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

void LeaderboardHttpServer::addCors(const HttpRequest& request, HttpResponse& response) const {
    if (_settings.corsOrigin.empty()) return;
    // Only the web build's origin is named; every other page's script gets no reply to read.
    if (request.header("origin") == _settings.corsOrigin)
        response.headers.emplace_back("Access-Control-Allow-Origin", _settings.corsOrigin);
    response.headers.emplace_back("Vary", "Origin");
}

std::string LeaderboardHttpServer::clientOf(const HttpRequest& request) const {
    const auto& proxies = _settings.trustedProxies;
    if (std::find(proxies.begin(), proxies.end(), request.peer) == proxies.end()) return request.peer;
    const std::string forwarded = request.header("x-forwarded-for");
    const auto comma = forwarded.rfind(',');
    std::string client = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    client.erase(0, client.find_first_not_of(' '));
    client.erase(client.find_last_not_of(' ') + 1);
    return client.empty() ? request.peer : client;
}

HttpResponse LeaderboardHttpServer::answer(const HttpRequest& request) {
    HttpResponse response;
    if (request.path != "/activity/info") {
        response = responseOf(refusal(Refusal::UnknownRequest, "no such path"));
        response.status = 404;
    } else if (request.method == "OPTIONS") {
        // The preflight a browser sends before a request it may not make on its own.
        response.status = 204;
        response.headers = {{"Access-Control-Allow-Methods", "GET, OPTIONS"},
                            {"Access-Control-Allow-Headers", "Content-Type"},
                            {"Access-Control-Max-Age", "86400"}};
    } else if (request.method != "GET") {
        response = responseOf(refusal(Refusal::UnknownRequest, "only GET"));
        response.status = 405;
        response.headers.emplace_back("Allow", "GET, OPTIONS");
    } else if (!_perAddress.allow(clientOf(request))) {
        response =
            responseOf(refusal(Refusal::TooManyRequests, "too many requests from this address, later"));
        response.headers.emplace_back("Retry-After", "1");
    } else if (const auto info = request.queryValue("info")) {
        response = responseOf(_service.handle(*info));
    } else {
        response = responseOf(refusal(Refusal::NoQuery, "no query value \"info\""));
    }
    addCors(request, response);
    return response;
}

}  // namespace leaderboard

// quarrow-leaderboard-server: the game's leaderboard service. Any number of these may share one
// Redis (see README.md); with SQLite, one process owns the file.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/MapLength.h"
#include "tools/leaderboard-server/ServerSettings.h"
#include "tools/leaderboard-server/StoreFactory.h"

namespace {

// Null except while main waits on the server. A signal handler gets no context argument, so it
// finds the server here.
leaderboard::LeaderboardHttpServer* running = nullptr;

void stopOnSignal(int) {
    if (running) running->stop();
}

// Connections are descriptors: the process may hold as many as its hard limit allows, and never
// more connections than that leaves room for (the store, the logs).
int connectionsAllowed(int wanted) {
    // Descriptors held back from connections for everything else the process opens.
    constexpr rlim_t kSpare = 64;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return wanted;
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        // Read again because setrlimit may fail; the sums below then use the limit really in
        // force.
        getrlimit(RLIMIT_NOFILE, &files);
    }
    // With a limit of 1024, 960 wanted connections fit exactly and 1000 are cut to 960. A limit of
    // 64 or less returns the wanted number unchanged, because the unsigned subtraction below would
    // give zero or wrap around.
    if (files.rlim_cur <= kSpare || static_cast<rlim_t>(wanted) + kSpare <= files.rlim_cur) return wanted;
    const int allowed = static_cast<int>(files.rlim_cur - kSpare);
    std::fprintf(stderr,
                 "quarrow-leaderboard-server: %d connections at most (the descriptor limit is %llu)\n",
                 allowed, static_cast<unsigned long long>(files.rlim_cur));
    return allowed;
}

leaderboard::HttpSettings httpSettingsOf(const leaderboard::ServerSettings& settings) {
    leaderboard::HttpSettings http;
    http.limits.workers = settings.threads;
    http.limits.backlog = settings.backlog;
    http.limits.maxConnections = connectionsAllowed(settings.maxConnections);
    http.limits.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
    http.limits.requestTimeout = std::chrono::milliseconds(settings.requestTimeoutMs);
    http.limits.idleTimeout = std::chrono::milliseconds(settings.idleTimeoutMs);
    http.limits.maxRequestsPerConnection = settings.maxRequestsPerConnection;
    http.limits.head.maxHeadBytes = static_cast<std::size_t>(settings.maxHeaderBytes);
    http.limits.head.maxHeaderCount = settings.maxHeaderCount;
    http.requestsPerSecond = settings.addressRequestsPerSecond;
    http.burst = settings.addressBurst;
    http.corsOrigin = settings.corsOrigin;
    std::string proxies = settings.trustedProxies;
    // With commas turned into spaces, the stream splits on either and skips empty entries: "a,
    // b,,c" gives a, b and c.
    std::replace(proxies.begin(), proxies.end(), ',', ' ');
    std::istringstream list(proxies);
    for (std::string proxy; list >> proxy;) http.trustedProxies.push_back(proxy);
    return http;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(leaderboard::usage().c_str(), stdout);
        return 0;
    }
    std::string error;
    const auto settings = leaderboard::parseSettings(arguments, error);
    if (!settings) {
        std::fprintf(stderr, "quarrow-leaderboard-server: %s\n%s", error.c_str(),
                     leaderboard::usage().c_str());
        // Exit status 2 means unusable settings or map; 1 means the store or the server failed to
        // open.
        return 2;
    }
    leaderboard::ServiceRules rules;
    rules.maxClickSpeed = settings->maxClickSpeed;
    // The setting counts per minute, the rule per second: 30 becomes 0.5. Dividing by 60.0 keeps
    // the fraction.
    rules.uploadsPerSecond = settings->uidUploadsPerMinute / 60.0;
    rules.uploadBurst = settings->uidUploadBurst;
    rules.idSecret = settings->idSecret;
    // A positive depth setting wins, and the map is then not read at all. Otherwise the map's
    // length becomes the greatest depth, and without one the server doesn't start.
    if (settings->maxDepth > 0) {
        rules.maxDepth = settings->maxDepth;
    } else if (const auto length = leaderboard::mapLengthOf(settings->map, error)) {
        rules.maxDepth = *length;
    } else {
        std::fprintf(stderr, "quarrow-leaderboard-server: %s\n", error.c_str());
        return 2;
    }
    // A client that hangs up mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Declared before the service and the server, so it is destroyed after both, also when an
        // exception leaves this block.
        const auto store = leaderboard::openScoreStore(settings->store);
        platform::des::Key key{};
        // Copies exactly key.size() bytes, so the key setting must hold at least that many.
        std::memcpy(key.data(), settings->key.data(), key.size());
        leaderboard::LeaderboardService service(key, *store, rules);
        leaderboard::LeaderboardHttpServer server(service, httpSettingsOf(*settings));
        // The port returned here is the one printed below; a negative value means failure, with
        // the reason in error.
        const int port = server.start(settings->address, settings->port, error);
        if (port < 0) {
            std::fprintf(stderr, "quarrow-leaderboard-server: %s\n", error.c_str());
            return 1;
        }
        // Set before the handlers are installed, so the first signal they catch already finds the
        // server. Until then SIGINT and SIGTERM keep the handling the process started with.
        running = &server;
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        std::printf(
            "quarrow-leaderboard-server: http://%s:%d/activity/info, scores in %s, depths up to %d m\n",
            settings->address.c_str(), port, settings->store.c_str(), rules.maxDepth);
        // Stdout is usually fully buffered when it goes to a file or pipe, so without the flush
        // this line could stay unseen while the server runs.
        std::fflush(stdout);
        server.wait();
        // Cleared before the server is destroyed at the end of this block; the handlers stay
        // installed, and a late signal then does nothing.
        running = nullptr;
    } catch (const leaderboard::StoreError& failure) {
        std::fprintf(stderr, "quarrow-leaderboard-server: %s\n", failure.what());
        return 1;
    }
    return 0;
}

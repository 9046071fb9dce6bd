// quarrow-leaderboard-server: the game's leaderboard service on one machine.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/ServerSettings.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace {

leaderboard::LeaderboardHttpServer* running = nullptr;

void stopOnSignal(int) {
    if (running) running->stop();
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
        return 2;
    }
    try {
        leaderboard::SqliteScoreStore store(settings->database);
        platform::des::Key key{};
        std::memcpy(key.data(), settings->key.data(), key.size());
        leaderboard::LeaderboardService service(key, store);
        leaderboard::LeaderboardHttpServer server(service, settings->threads, settings->allowedOrigins);
        running = &server;
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        std::printf("quarrow-leaderboard-server: http://%s:%d/activity/info, scores in %s\n",
                    settings->address.c_str(), settings->port, settings->database.c_str());
        std::fflush(stdout);
        if (!server.run(settings->address, settings->port)) {
            std::fprintf(stderr, "quarrow-leaderboard-server: cannot listen on %s:%d\n",
                         settings->address.c_str(), settings->port);
            return 1;
        }
    } catch (const leaderboard::StoreError& failure) {
        std::fprintf(stderr, "quarrow-leaderboard-server: %s\n", failure.what());
        return 1;
    }
    return 0;
}

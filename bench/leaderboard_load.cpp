// Load benchmark of the leaderboard server on loopback: for each store (SQLite, one Redis, a
// three-master Redis Cluster, the Redis ones started here) and each board size (a thousand and
// a million players), fill one board, then let 64 kept-alive clients send uploads, top-100
// lists and standings, one kind at a time. Prints requests per second and p50/p99 latency per
// kind as a Markdown table, and checks the budget: p99 under 10 ms on Redis at a million
// players, and no kind at a million slower than twice its cost at a thousand. Fails when a
// request is lost or wrong.
//
// usage: bench_leaderboard [--players N] [--small N] [--requests PER_CLIENT] [--stores sqlite,redis,cluster]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/DesBase64.h"
#include "tests/tools/leaderboard-server/RedisProcesses.h"
#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/StoreFactory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "L0adT3st";
constexpr const char* kRegion = "bench";
constexpr int kDepthType = 5;
constexpr int kMapLength = 29016;
constexpr int kClients = 64;
constexpr double kRedisP99BudgetMs = 10.0;
constexpr double kGrowthBudget = 2.0;

struct Options {
    int players = 1'000'000;
    int small = 1'000;
    int requestsPerClient = 300;
    std::vector<std::string> stores{"sqlite", "redis", "cluster"};
};

struct Figures {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    int failed = 0;
};

enum class Kind { Upload, Top, Standing };
constexpr Kind kKinds[] = {Kind::Upload, Kind::Top, Kind::Standing};

const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::Upload: return "upload";
        case Kind::Top: return "top 100";
        default: return "standing";
    }
}

std::string uidOf(int player) { return "player-" + std::to_string(player); }

std::string pathOf(const std::string& json) {
    return "/activity/info?info=" +
           httplib::detail::encode_query_param(*platform::encryptDesBase64(std::string(kKey) + "#" + json));
}

std::string requestFor(Kind kind, int player, int score) {
    const std::string head =
        std::string("{\"regionId\":\"") + kRegion + "\",\"uid\":\"" + uidOf(player) + "\"";
    switch (kind) {
        case Kind::Upload:
            return head + ",\"name\":\"P" + std::to_string(player) + "\",\"score\":" + std::to_string(score) +
                   ",\"type\":5}";
        case Kind::Top: return head + ",\"topNum\":100,\"type\":5}";
        default: return head + ",\"num\":1,\"type\":5}";
    }
}

// Puts `players` on the board (beyond those already there), with depths from the whole map.
void fill(leaderboard::ScoreStore& store, int from, int players) {
    std::mt19937 random(static_cast<unsigned>(from));
    constexpr int kBatch = 20'000;
    for (int first = from; first < players; first += kBatch) {
        std::vector<leaderboard::ScoreRow> rows;
        for (int player = first; player < std::min(players, first + kBatch); ++player)
            rows.push_back({uidOf(player), "P" + std::to_string(player), static_cast<int>(random() % kMapLength)});
        store.submitAll({kRegion, kDepthType}, rows);
    }
}

Figures measure(int port, Kind kind, int players, int requestsPerClient) {
    // The requests are made before the clock starts: the cipher is the client's cost, not the server's.
    std::vector<std::vector<std::string>> paths(kClients);
    std::mt19937 random(7);
    for (auto& mine : paths)
        for (int i = 0; i < requestsPerClient; ++i)
            mine.push_back(pathOf(requestFor(kind, static_cast<int>(random() % players),
                                             static_cast<int>(random() % kMapLength))));
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int> failed{0};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int client = 0; client < kClients; ++client) {
        clients.emplace_back([&, client] {
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            http.set_connection_timeout(5);
            http.set_read_timeout(10);
            std::vector<double> mine;
            for (const std::string& path : paths[static_cast<std::size_t>(client)]) {
                const auto sent = Clock::now();
                const auto result = http.Get(path);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!result || result->status != 200 || result->body.rfind("{\"code\":0,", 0) != 0) ++failed;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p * latencies.size()))];
    };
    return {latencies.size() / seconds, percentile(0.50), percentile(0.99), failed.load()};
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--players") options.players = std::stoi(value);
        if (name == "--small") options.small = std::stoi(value);
        if (name == "--requests") options.requestsPerClient = std::stoi(value);
        if (name == "--stores") {
            options.stores.clear();
            for (std::size_t at = 0; at <= value.size();) {
                const auto comma = std::min(value.find(',', at), value.size());
                options.stores.push_back(value.substr(at, comma - at));
                at = comma + 1;
            }
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    platform::des::Key key{};
    std::memcpy(key.data(), kKey, key.size());
    leaderboard::ServiceRules rules;
    rules.maxDepth = kMapLength;
    leaderboard::HttpSettings http;
    http.limits.workers = 16;
    http.limits.maxConnectionsPerAddress = kClients * 2;

    std::printf("| store | players | kind | requests/s | p50 ms | p99 ms |\n|---|---:|---|---:|---:|---:|\n");
    std::fflush(stdout);
    // (store, kind) -> figures at the small and the large board.
    std::map<std::pair<std::string, Kind>, std::pair<Figures, Figures>> results;
    bool lost = false;
    for (const std::string& name : options.stores) {
        std::unique_ptr<leaderboard::testing::RedisProcesses> redis;
        std::string setting;
        const auto sqliteFile = std::filesystem::temp_directory_path() / "quarrow-leaderboard-bench.sqlite";
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(sqliteFile.string() + suffix);
        if (name == "sqlite") {
            setting = "sqlite:" + sqliteFile.string();
        } else {
            redis = name == "redis" ? leaderboard::testing::RedisProcesses::single()
                                    : leaderboard::testing::RedisProcesses::cluster(3);
            setting = redis->storeSetting();
        }
        const auto store = leaderboard::openScoreStore(setting);
        leaderboard::LeaderboardService service(key, *store, rules);
        leaderboard::LeaderboardHttpServer server(service, http);
        const int port = server.start("127.0.0.1", 0);
        if (port <= 0) {
            std::fprintf(stderr, "leaderboard bench: cannot bind the loopback server\n");
            return 1;
        }
        int filled = 0;
        for (const int players : {options.small, options.players}) {
            const auto fillStart = Clock::now();
            fill(*store, filled, players);
            filled = players;
            std::fprintf(stderr, "%s: %d players in %.1f s\n", name.c_str(), players,
                         std::chrono::duration<double>(Clock::now() - fillStart).count());
            for (const Kind kind : kKinds) {
                const Figures figures = measure(port, kind, players, options.requestsPerClient);
                lost = lost || figures.failed > 0;
                auto& pair = results[{name, kind}];
                (players == options.small ? pair.first : pair.second) = figures;
                std::printf("| %s | %d | %s | %.0f | %.2f | %.2f |%s\n", name.c_str(), players, nameOf(kind),
                            figures.perSecond, figures.p50, figures.p99,
                            figures.failed ? (" " + std::to_string(figures.failed) + " failed").c_str() : "");
                std::fflush(stdout);
            }
        }
        server.stop();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(sqliteFile.string() + suffix);
    }

    bool withinBudget = true;
    std::printf("\n| store | kind | p99 at %d / at %d | budget |\n|---|---|---:|---|\n", options.players, options.small);
    for (const auto& [where, pair] : results) {
        const double growth = pair.second.p99 / std::max(pair.first.p99, 1e-3);
        // Sub-millisecond costs are dominated by the scheduler: growth is judged from 1 ms up.
        const bool grows = pair.second.p99 > kGrowthBudget * std::max(pair.first.p99, 1.0);
        const bool slow = where.first != "sqlite" && pair.second.p99 >= kRedisP99BudgetMs;
        withinBudget = withinBudget && !grows && !slow;
        std::printf("| %s | %s | %.2f | %s |\n", where.first.c_str(), nameOf(where.second), growth,
                    grows ? "grows too much" : slow ? "p99 over 10 ms" : "within");
    }
    return lost ? 1 : withinBudget ? 0 : 2;
}

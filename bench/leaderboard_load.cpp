// Load test of the leaderboard server on loopback: 100 concurrent clients, each a fixed number
// of requests (uploads, top lists and standings mixed), within a time limit. Prints requests per
// second and latency percentiles; fails when any request is lost or wrong.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/DesBase64.h"
#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace {

constexpr const char* kKey = "L0adT3st";
constexpr int kClients = 100;
constexpr int kRequestsPerClient = 60;
constexpr auto kTimeLimit = std::chrono::seconds(60);

std::string query(const std::string& json) {
    return "/activity/info?info=" +
           httplib::detail::encode_query_param(*platform::encryptDesBase64(std::string(kKey) + "#" + json));
}

std::string requestFor(int client, int index) {
    const std::string head = "{\"regionId\":\"bench\",\"uid\":\"player-" + std::to_string(client) + "\"";
    switch (index % 3) {
        case 0:
            return head + ",\"name\":\"P" + std::to_string(client) +
                   "\",\"score\":" + std::to_string(index * 7 + client) + ",\"type\":5}";
        case 1:
            return head + ",\"topNum\":100,\"type\":5}";
        default:
            return head + ",\"num\":1,\"type\":5}";
    }
}

}  // namespace

int main() {
    const auto database = std::filesystem::temp_directory_path() / "quarrow-leaderboard-bench.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database.string() + suffix);
    platform::des::Key key{};
    std::memcpy(key.data(), kKey, key.size());
    leaderboard::SqliteScoreStore store(database.string());
    leaderboard::LeaderboardService service(key, store);
    leaderboard::LeaderboardHttpServer server(service, kClients + 8);
    const int port = server.start("127.0.0.1", 0);
    if (port <= 0) {
        std::fprintf(stderr, "leaderboard bench: cannot bind the loopback server\n");
        return 1;
    }

    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(kClients * kRequestsPerClient);
    std::atomic<int> failures{0};
    std::atomic<int> skipped{0};
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + kTimeLimit;
    std::vector<std::thread> clients;
    for (int client = 0; client < kClients; ++client) {
        clients.emplace_back([&, client] {
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            http.set_connection_timeout(5);
            http.set_read_timeout(10);
            std::vector<double> mine;
            for (int i = 0; i < kRequestsPerClient; ++i) {
                if (std::chrono::steady_clock::now() > deadline) {
                    skipped += kRequestsPerClient - i;
                    break;
                }
                const std::string path = query(requestFor(client, i));
                const auto sent = std::chrono::steady_clock::now();
                const auto result = http.Get(path);
                mine.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                        .count());
                if (!result || result->status != 200 || result->body.rfind("{\"code\":0,", 0) != 0)
                    ++failures;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    server.stop();

    // Every upload must have landed: each player's best is its last upload.
    int lost = 0;
    for (int client = 0; client < kClients; ++client) {
        const int last = (kRequestsPerClient - 1) / 3 * 3;
        const auto standing = store.standing({"bench", 5}, "player-" + std::to_string(client));
        if (skipped == 0 && (!standing || standing->score != last * 7 + client)) ++lost;
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies.empty() ? 0.0
                                 : latencies[std::min(latencies.size() - 1,
                                                      static_cast<std::size_t>(p * latencies.size()))];
    };
    std::printf(
        "leaderboard load: %d clients, %zu requests in %.2f s: %.0f requests/s; latency p50 %.2f ms, p99 "
        "%.2f ms, max %.2f ms\n",
        kClients, latencies.size(), seconds, latencies.size() / seconds, percentile(0.50), percentile(0.99),
        latencies.empty() ? 0.0 : latencies.back());
    std::printf("failed %d, lost uploads %d, not sent (time limit) %d\n", failures.load(), lost,
                skipped.load());
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database.string() + suffix);
    return failures == 0 && lost == 0 && skipped == 0 ? 0 : 1;
}

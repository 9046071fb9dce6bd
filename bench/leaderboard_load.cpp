// Load benchmark of the leaderboard server on loopback: for each store (SQLite, one Redis, a
// three-master Redis Cluster, the Redis ones started here) one board grows through the sizes
// (a thousand to a million players); at each, 64 kept-alive clients send uploads, top-100 lists
// and standings, one kind at a time, and then one client alone (a request's cost without
// queueing). Prints requests per second and p50/p99 latency per kind as Markdown tables (and
// CSV for bench/plot_leaderboard.py), and checks the budget: p99 under 10 ms on Redis at the
// largest board, and no kind costing more than twice at the largest board what it costs at the
// smallest. Beside the times, the CPU each request costs under load, in this server and in
// Redis: figures that the machine's other work does not inflate the way it inflates waiting.
// Exit status 1 when a request was lost or wrong, 2 when over budget.
//
// usage: bench_leaderboard [--sizes 1000,10000,100000,1000000] [--requests PER_CLIENT] [--loops N]
//                          [--stores sqlite,redis,cluster] [--kinds upload,top,standing] [--csv FILE]
#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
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
constexpr int kAloneRequests = 2000;

struct Options {
    std::vector<int> sizes{1'000, 10'000, 100'000, 1'000'000};
    int requestsPerClient = 300;
    // The server's event loops.
    int loops = 8;
    std::vector<std::string> stores{"sqlite", "redis", "cluster"};
    // Fewer kinds make a profile of one of them.
    std::vector<std::string> kinds{"upload", "top", "standing"};
    std::string csv;
};

std::vector<std::string> listOf(const std::string& text) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at <= text.size();) {
        const auto comma = std::min(text.find(',', at), text.size());
        items.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

struct Figures {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    int failed = 0;
    // One client alone: what a request costs without waiting for others.
    double aloneP50 = 0;
    // CPU per request under the 64 clients, in microseconds: the server's threads (the process
    // without its load clients) and every Redis node together.
    double serverCpuUs = 0;
    double redisCpuUs = 0;
};

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The calling thread's: the load clients run on it.
double threadCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// What the Redis nodes have used so far, user and system, from their INFO.
double redisCpuSeconds(const std::vector<int>& ports) {
    double seconds = 0;
    for (const int port : ports) {
        redisContext* context = redisConnect("127.0.0.1", port);
        auto* reply =
            context && !context->err ? static_cast<redisReply*>(redisCommand(context, "INFO cpu")) : nullptr;
        if (reply && reply->type == REDIS_REPLY_STRING) {
            const std::string info(reply->str, reply->len);
            for (const char* field : {"used_cpu_sys:", "used_cpu_user:"}) {
                const auto at = info.find(field);
                if (at != std::string::npos)
                    seconds += std::strtod(info.c_str() + at + std::strlen(field), nullptr);
            }
        }
        if (reply) freeReplyObject(reply);
        if (context) redisFree(context);
    }
    return seconds;
}

enum class Kind { Upload, Top, Standing };
constexpr Kind kKinds[] = {Kind::Upload, Kind::Top, Kind::Standing};

const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::Upload:
            return "upload";
        case Kind::Top:
            return "top 100";
        default:
            return "standing";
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
        case Kind::Top:
            return head + ",\"topNum\":100,\"type\":5}";
        default:
            return head + ",\"num\":1,\"type\":5}";
    }
}

// Puts `players` on the board (beyond those already there), with depths from the whole map.
void fill(leaderboard::ScoreStore& store, int from, int players) {
    std::mt19937 random(static_cast<unsigned>(from));
    constexpr int kBatch = 20'000;
    for (int first = from; first < players; first += kBatch) {
        std::vector<leaderboard::ScoreRow> rows;
        for (int player = first; player < std::min(players, first + kBatch); ++player)
            rows.push_back(
                {uidOf(player), "P" + std::to_string(player), static_cast<int>(random() % kMapLength)});
        store.submitAll({kRegion, kDepthType}, rows);
    }
}

// The 64 clients as kept-alive connections driven by one thread with epoll, each with one
// request in flight: a thread per client would measure the scheduler more than the server on a
// busy machine.
class LoadClients {
public:
    LoadClients(int port, int clients)
        : _epoll(epoll_create1(0)), _connections(static_cast<std::size_t>(clients)) {
        for (std::size_t i = 0; i < _connections.size(); ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                throw std::runtime_error("cannot connect to the server");
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            _connections[i].fd = fd;
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = i;
            epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event);
        }
    }
    ~LoadClients() {
        for (const Connection& connection : _connections) close(connection.fd);
        close(_epoll);
    }

    // Sends every client's requests, one at a time per client; answers the latencies in ms.
    std::vector<double> run(const std::vector<std::vector<std::string>>& requests, int& failed) {
        std::vector<double> latencies;
        std::size_t outstanding = 0;
        for (std::size_t i = 0; i < _connections.size(); ++i) {
            _connections[i].next = 0;
            if (send(i, requests[i])) ++outstanding;
        }
        epoll_event events[64];
        while (outstanding > 0) {
            const int count = epoll_wait(_epoll, events, 64, 10'000);
            if (count <= 0) {
                failed += static_cast<int>(outstanding);
                break;
            }
            for (int e = 0; e < count; ++e) {
                const std::size_t i = events[e].data.u64;
                Connection& connection = _connections[i];
                char chunk[16384];
                const ssize_t got = recv(connection.fd, chunk, sizeof chunk, 0);
                if (got <= 0) {
                    ++failed;
                    --outstanding;
                    continue;
                }
                connection.input.append(chunk, static_cast<std::size_t>(got));
                const auto headEnd = connection.input.find("\r\n\r\n");
                if (headEnd == std::string::npos) continue;
                const auto lengthAt = connection.input.find("Content-Length: ");
                const std::size_t length =
                    std::strtoul(connection.input.c_str() + lengthAt + 16, nullptr, 10);
                if (connection.input.size() < headEnd + 4 + length) continue;
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - connection.sent).count());
                if (connection.input.rfind("HTTP/1.1 200", 0) != 0 ||
                    connection.input.compare(headEnd + 4, 10, "{\"code\":0,") != 0)
                    ++failed;
                connection.input.clear();
                if (!send(i, requests[i])) --outstanding;
            }
        }
        return latencies;
    }

private:
    struct Connection {
        int fd = -1;
        std::size_t next = 0;
        std::string input;
        Clock::time_point sent;
    };

    // False when the client has sent all its requests.
    bool send(std::size_t i, const std::vector<std::string>& requests) {
        Connection& connection = _connections[i];
        if (connection.next == requests.size()) return false;
        const std::string& request = requests[connection.next++];
        connection.sent = Clock::now();
        return ::send(connection.fd, request.data(), request.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(request.size());
    }

    int _epoll;
    std::vector<Connection> _connections;
};

Figures measure(int port, Kind kind, int players, int clientCount, int requestsPerClient,
                const std::vector<int>& redisPorts = {}) {
    // The requests are made before the clock starts: the cipher is the client's cost, not the server's.
    std::vector<std::vector<std::string>> requests(static_cast<std::size_t>(clientCount));
    std::mt19937 random(7);
    for (auto& mine : requests)
        for (int i = 0; i < requestsPerClient; ++i)
            mine.push_back("GET " +
                           pathOf(requestFor(kind, static_cast<int>(random() % players),
                                             static_cast<int>(random() % kMapLength))) +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    LoadClients clients(port, clientCount);
    int failed = 0;
    const double redisBefore = redisCpuSeconds(redisPorts);
    const double serverBefore = processCpuSeconds() - threadCpuSeconds();
    const auto start = Clock::now();
    std::vector<double> latencies = clients.run(requests, failed);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double serverCpu = processCpuSeconds() - threadCpuSeconds() - serverBefore;
    const double redisCpu = redisCpuSeconds(redisPorts) - redisBefore;
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies.empty() ? 0.0
                                 : latencies[std::min(latencies.size() - 1,
                                                      static_cast<std::size_t>(p * latencies.size()))];
    };
    const double answered = std::max<double>(1, static_cast<double>(latencies.size()));
    Figures figures{latencies.size() / seconds, percentile(0.50), percentile(0.99), failed};
    figures.serverCpuUs = serverCpu / answered * 1e6;
    figures.redisCpuUs = redisCpu / answered * 1e6;
    return figures;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--sizes") {
            options.sizes.clear();
            for (const std::string& size : listOf(value)) options.sizes.push_back(std::stoi(size));
            std::sort(options.sizes.begin(), options.sizes.end());
        }
        if (name == "--requests") options.requestsPerClient = std::stoi(value);
        if (name == "--loops") options.loops = std::stoi(value);
        if (name == "--stores") options.stores = listOf(value);
        if (name == "--kinds") options.kinds = listOf(value);
        if (name == "--csv") options.csv = value;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // hiredis writes with write(): a Redis that goes away must be an error, not the end.
    std::signal(SIGPIPE, SIG_IGN);
    platform::des::Key key{};
    std::memcpy(key.data(), kKey, key.size());
    leaderboard::ServiceRules rules;
    rules.maxDepth = kMapLength;
    leaderboard::HttpSettings http;
    http.limits.workers = options.loops;
    http.limits.maxConnectionsPerAddress = kClients * 2;
    // The load clients keep one connection each for the whole run.
    http.limits.maxRequestsPerConnection = 1'000'000'000;

    std::printf(
        "| store | players | kind | requests/s (64 clients) | p50 ms | p99 ms | one client alone: p50 ms | "
        "CPU µs/request: server | Redis |\n"
        "|---|---:|---|---:|---:|---:|---:|---:|---:|\n");
    std::fflush(stdout);
    // (store, kind) -> figures per board size.
    std::map<std::pair<std::string, Kind>, std::map<int, Figures>> results;
    std::FILE* csv = options.csv.empty() ? nullptr : std::fopen(options.csv.c_str(), "w");
    if (csv)
        std::fputs(
            "store,players,kind,requests_per_second,p50_ms,p99_ms,alone_p50_ms,server_cpu_us,redis_cpu_us\n",
            csv);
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
        for (const int players : options.sizes) {
            const auto fillStart = Clock::now();
            fill(*store, filled, players);
            filled = players;
            std::fprintf(stderr, "%s: %d players in %.1f s\n", name.c_str(), players,
                         std::chrono::duration<double>(Clock::now() - fillStart).count());
            for (const Kind kind : kKinds) {
                const std::string asked = kind == Kind::Top ? "top" : nameOf(kind);
                if (std::find(options.kinds.begin(), options.kinds.end(), asked) == options.kinds.end())
                    continue;
                Figures figures = measure(port, kind, players, kClients, options.requestsPerClient,
                                          redis ? redis->ports() : std::vector<int>{});
                // The least of five, as the machine's other work only ever adds to a cost.
                figures.aloneP50 = 1e9;
                for (int round = 0; round < 5; ++round) {
                    const Figures alone = measure(port, kind, players, 1, kAloneRequests);
                    figures.aloneP50 = std::min(figures.aloneP50, alone.p50);
                    figures.failed += alone.failed;
                }
                lost = lost || figures.failed > 0;
                results[{name, kind}][players] = figures;
                if (csv)
                    std::fprintf(csv, "%s,%d,%s,%.0f,%.3f,%.3f,%.4f,%.1f,%.1f\n", name.c_str(), players,
                                 nameOf(kind), figures.perSecond, figures.p50, figures.p99, figures.aloneP50,
                                 figures.serverCpuUs, figures.redisCpuUs);
                char redisCpu[32] = "–";
                if (redis) std::snprintf(redisCpu, sizeof redisCpu, "%.1f", figures.redisCpuUs);
                std::printf("| %s | %d | %s | %.0f | %.2f | %.2f | %.3f | %.1f | %s |%s\n", name.c_str(),
                            players, nameOf(kind), figures.perSecond, figures.p50, figures.p99,
                            figures.aloneP50, figures.serverCpuUs, redisCpu,
                            figures.failed ? (" " + std::to_string(figures.failed) + " failed").c_str() : "");
                std::fflush(stdout);
            }
        }
        server.stop();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(sqliteFile.string() + suffix);
    }

    if (csv) std::fclose(csv);

    // The budget: p99 under 10 ms on Redis at the largest board, and no request costing more than
    // twice as much there as at the smallest (its cost: one client's p50, which the machine's
    // other work disturbs least).
    bool withinBudget = true;
    const int smallest = options.sizes.front();
    const int largest = options.sizes.back();
    std::printf(
        "\n| store | kind | p99 ratio %d / %d | cost ratio %d / %d | budget |\n|---|---|---:|---:|---|\n",
        largest, smallest, largest, smallest);
    for (const auto& [where, bySize] : results) {
        const Figures& small = bySize.at(smallest);
        const Figures& large = bySize.at(largest);
        const double p99Ratio = large.p99 / std::max(small.p99, 1e-3);
        const double costRatio = large.aloneP50 / std::max(small.aloneP50, 1e-3);
        const bool grows = costRatio > kGrowthBudget;
        const bool slow = where.first != "sqlite" && large.p99 >= kRedisP99BudgetMs;
        withinBudget = withinBudget && !grows && !slow;
        std::printf("| %s | %s | %.2f | %.2f | %s |\n", where.first.c_str(), nameOf(where.second), p99Ratio,
                    costRatio,
                    grows  ? "costs more than twice"
                    : slow ? "p99 over 10 ms"
                           : "within");
    }
    return lost ? 1 : withinBudget ? 0 : 2;
}

// The HTTP server on the shared stores, where a request's answer comes later than its head:
// many kept-alive clients at once, requests pipelined on one connection, and an answer that
// arrives for a connection that has closed meanwhile.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/leaderboard-server/RedisServers.h"
#include "tests/tools/leaderboard-server/ServiceRequests.h"
#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/RedisScoreStore.h"
#include "tools/leaderboard-server/StoreFactory.h"

namespace {

using namespace leaderboard;
using namespace leaderboard::testing;
using namespace std::chrono_literals;

// Sent as the request's `type` and used in the BoardKey of direct submits; the two must agree for
// a request to find those rows.
constexpr int kDepth = 5;

// Base64 may hold '+', '/' and '='. Unencoded, a '+' in a query would be read as a space.
std::string pathOf(const std::string& json) {
    return "/activity/info?info=" + httplib::detail::encode_query_param(info(json));
}

// The descriptor belongs to the caller, who closes it. A failed connect is only recorded, because
// a fatal assertion cannot be used in a function that returns a value.
int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// The bodies of the first `count` responses on `fd`, in order.
std::vector<std::string> bodiesFrom(int fd, std::size_t count, std::chrono::milliseconds wait = 5000ms) {
    // Bytes received but not yet used. It starts at a response head each time round, as whole
    // responses are erased from the front. When time runs out or the peer closes, fewer than
    // `count` bodies come back, so callers check the size.
    std::string input;
    std::vector<std::string> bodies;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (bodies.size() < count && std::chrono::steady_clock::now() < until) {
        const auto headEnd = input.find("\r\n\r\n");
        const auto lengthAt = input.find("Content-Length: ");
        // A missing length is npos, which is not below headEnd, so that case is covered as well.
        if (headEnd != std::string::npos && lengthAt < headEnd) {
            // 16 is the length of "Content-Length: "; stoul stops at the line end after the
            // digits.
            const std::size_t length = std::stoul(input.substr(lengthAt + 16));
            // The 4 is the blank line's "\r\n\r\n": with the head ending at 80 and a body of 30,
            // 114 bytes must be in.
            if (input.size() >= headEnd + 4 + length) {
                bodies.push_back(input.substr(headEnd + 4, length));
                input.erase(0, headEnd + 4 + length);
                // One recv may bring several responses, so the buffer is looked through again
                // before waiting for more.
                continue;
            }
        }
        pollfd ready{fd, POLLIN, 0};
        // Short waits, so that the deadline in the loop condition is checked about every 100 ms.
        if (poll(&ready, 1, 100) <= 0) continue;
        char chunk[4096];
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        input.append(chunk, static_cast<std::size_t>(got));
    }
    return bodies;
}

std::string standingRequest(const std::string& region, const std::string& uid) {
    // Without a Connection header, HTTP/1.1 keeps the connection open, which the pipelining test
    // relies on.
    return "GET " + pathOf(standingJson(region, uid, kDepth)) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The parameter chooses the shared store: true for the cluster, false for the single server.
class ServerOnRedis : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        const RedisServers& redis = *RedisServers::instance;
        const auto& servers = GetParam() ? redis.cluster : redis.single;
        ASSERT_TRUE(servers) << redis.failure;
        // A region per test and parameter keeps boards apart on servers that are not emptied
        // between tests. Parameterized names hold a '/', which is replaced below.
        region = std::string("http-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : region)
            if (c == '/') c = '-';
        store = openScoreStore(servers->storeSetting());
        service = std::make_unique<LeaderboardService>(keyOf(kTestKey), *store);
        HttpSettings settings;
        settings.limits.workers = 2;
        server = std::make_unique<LeaderboardHttpServer>(*service, settings);
        // Port 0 lets the system choose; start returns the port it got.
        port = server->start("127.0.0.1", 0);
        ASSERT_GT(port, 0);
    }
    // The server refers to the service and the service to the store, so they go in that order.
    // This also runs when SetUp stopped early, where resetting an empty pointer does nothing.
    void TearDown() override {
        server.reset();
        service.reset();
        store.reset();
    }

    std::string region;
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<LeaderboardService> service;
    std::unique_ptr<LeaderboardHttpServer> server;
    int port = 0;
};

TEST_P(ServerOnRedis, ManyKeptAliveClientsAtOnceEachGetTheAnswersToTheirOwnRequests) {
    constexpr int kClients = 16;
    constexpr int kUploads = 20;
    std::vector<std::thread> clients;
    // One element per thread, so the counting needs no lock.
    std::vector<int> wrong(kClients, 0);
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(5s);
            const std::string uid = "c" + std::to_string(c);
            // Each client's scores are its own: an answer meant for another shows another score.
            for (int i = 0; i < kUploads; ++i) {
                // No two uploads share a score: client 3 sends 35 in round 2 (2 * 16 + 3), and no
                // other client and round give 35.
                const int score = i * kClients + c;
                const auto result = client.Get(pathOf(uploadJson(region, uid, uid, score, kDepth)));
                if (!result || result->status != 200 || parsed(result->body)["score"].GetInt() != score)
                    ++wrong[c];
            }
        });
    for (auto& client : clients) client.join();
    for (int c = 0; c < kClients; ++c) EXPECT_EQ(wrong[c], 0) << "client " << c;
    // The last round's uploads rank as their scores do.
    httplib::Client client("127.0.0.1", port);
    // The last round is i = 19, so client c ends at 304 + c: c15 has 319 and rank 1, c0 has 304
    // and rank 16.
    for (int c = 0; c < kClients; ++c) {
        const auto result = client.Get(pathOf(standingJson(region, "c" + std::to_string(c), kDepth)));
        ASSERT_TRUE(result);
        EXPECT_EQ(parsed(result->body)["rank"].GetInt(), kClients - c) << result->body;
    }
}

TEST_P(ServerOnRedis, RequestsPipelinedOnOneConnectionAreAnsweredInTheirOrder) {
    const char* uids[] = {"e", "a", "d", "b", "c"};
    for (int i = 0; i < 5; ++i) {
        // Gives a 10, b 20 and so on up to e 50. The requests ask in the order e, a, d, b, c, so
        // answers in order of request must read 50, 10, 40, 20, 30.
        const std::string uid(1, static_cast<char>('a' + i));
        store->submit({region, kDepth}, {uid, uid, (i + 1) * 10});
    }
    const int fd = connectTo(port);
    std::string all;
    for (const char* uid : uids) all += standingRequest(region, uid);
    // All five requests leave in one send, before any answer is read. MSG_NOSIGNAL turns a closed
    // peer into an error instead of a SIGPIPE.
    ASSERT_EQ(send(fd, all.data(), all.size(), MSG_NOSIGNAL), static_cast<ssize_t>(all.size()));
    const auto bodies = bodiesFrom(fd, 5);
    close(fd);
    ASSERT_EQ(bodies.size(), 5u);
    const int scores[] = {50, 10, 40, 20, 30};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(parsed(bodies[i])["score"].GetInt(), scores[i]) << uids[i];
}

INSTANTIATE_TEST_SUITE_P(SingleAndCluster, ServerOnRedis, ::testing::Bool(),
                         [](const auto& cluster) { return cluster.param ? "Cluster" : "Redis"; });

TEST(ServerOnAHungRedis, AnAnswerForAConnectionThatClosedMeanwhileIsDroppedNotSentToTheNextOne) {
    // A server of its own, because the shared one must not be frozen under other tests.
    auto redis = RedisProcesses::single();
    RedisScoreStore store("127.0.0.1", redis->ports().front());
    LeaderboardService service(keyOf(kTestKey), store);
    // Different scores tell the answers apart at the end: 10 would be Ann's, 20 is Bo's.
    store.submit({"g", kDepth}, {"a", "Ann", 10});
    store.submit({"g", kDepth}, {"b", "Bo", 20});
    HttpSettings settings;
    // One loop, so that the next connection may well get the closed one's descriptor.
    settings.limits.workers = 1;
    // Well below the 2000 ms that the first connection is watched, so the server's giving up falls
    // inside that wait.
    settings.limits.requestTimeout = 300ms;
    LeaderboardHttpServer server(service, settings);
    const int port = server.start("127.0.0.1", 0);
    ASSERT_GT(port, 0);

    redis->suspend(0);
    const int first = connectTo(port);
    const std::string askA = standingRequest("g", "a");
    send(first, askA.data(), askA.size(), MSG_NOSIGNAL);
    // The server gives up on the first connection at its request timeout; Ann's standing is
    // still on its way from Redis.
    EXPECT_TRUE(bodiesFrom(first, 1, 2000ms).empty());
    close(first);
    const int second = connectTo(port);
    const std::string askB = standingRequest("g", "b");
    send(second, askB.data(), askB.size(), MSG_NOSIGNAL);
    // Leaves the server time to read Bo's request while Redis is still frozen, yet stays far below
    // the request timeout of 300 ms.
    std::this_thread::sleep_for(20ms);
    redis->resume(0);
    const auto bodies = bodiesFrom(second, 1);
    close(second);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(parsed(bodies[0])["score"].GetInt(), 20) << "Bo's answer, not Ann's";
}

}  // namespace

// The leaderboard server on real loopback sockets, probed as attackers and browsers would: a
// hundred slow or silent clients, header floods, too many connections from one address, too
// many requests, kept-alive and pipelined requests, and the web build's CORS.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/tools/leaderboard-server/ServiceRequests.h"
#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace {

using namespace leaderboard;
using namespace leaderboard::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A plain TCP client that sends exactly the bytes it is given.
class RawClient {
public:
    // `from`: the loopback address to send from (all of 127/8 reaches the server).
    explicit RawClient(int port, const char* from = nullptr) : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, from, &source.sin_addr);
            bind(_fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The result is kept for the test to check. The kernel completes the handshake from the
        // listen queue, so success here does not mean the server has accepted the connection yet;
        // tests that depend on that pause first.
        _connected = connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(_fd); }
    // The object owns its descriptor: a copy would close the same number twice, perhaps after it
    // had been given to another socket.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return _connected; }
    // False once the server has closed the connection.
    bool send(const std::string& bytes) { return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0; }
    // Closes only the sending half: the server reads an end of input, while receive() still works.
    void endSending() { shutdown(_fd, SHUT_WR); }
    // What arrives within `wait`, up to the server's close.
    std::string receive(std::chrono::milliseconds wait, bool* closed = nullptr) {
        std::string text;
        // The deadline is fixed once, so a server that keeps sending small pieces cannot stretch
        // the wait.
        const auto until = Clock::now() + wait;
        for (;;) {
            // The cast cuts to whole milliseconds, so less than one left counts as 0 and ends the
            // loop.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd ready{_fd, POLLIN, 0};
            // A timeout or a poll error ends the loop with the text so far and leaves `closed`
            // untouched, so the caller must set it to false beforehand.
            if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) break;
            char chunk[4096];
            const ssize_t got = recv(_fd, chunk, sizeof chunk, 0);
            // 0 is the server's orderly end and a negative result an error such as a reset; either
            // counts as closed.
            if (got <= 0) {
                if (closed) *closed = true;
                break;
            }
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }
    // Not closed by the server (nothing to read, or something other than its end).
    bool open() {
        char byte = 0;
        // Peeking leaves the byte for a later receive(), and MSG_DONTWAIT makes a quiet connection
        // return -1 at once instead of blocking. Only an orderly end gives 0.
        return recv(_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
    }
    // True when the server closed the connection within `wait`.
    bool closedWithin(std::chrono::milliseconds wait) {
        bool closed = false;
        // Whatever arrives during the wait is thrown away, so a test that needs the reply must
        // call receive() with `closed` instead.
        receive(wait, &closed);
        return closed;
    }

private:
    int _fd;
    bool _connected = false;
};

// Each test starts its own server over an in-memory store and talks to it through RawClient, where
// exact bytes matter, or httplib, where an ordinary client will do. A test may reset `server` and
// call start() again with other settings; the service and its store carry on.
class HttpFrontTest : public ::testing::Test {
protected:
    void start(HttpSettings settings) {
        server = std::make_unique<LeaderboardHttpServer>(service, settings);
        // Port 0 lets the system choose a free port, so parallel runs do not collide; start()
        // returns the one it got. A failed ASSERT here leaves only this helper, not the test that
        // called it.
        port = server->start("127.0.0.1", 0);
        ASSERT_GT(port, 0);
    }
    HttpSettings defaults() const {
        HttpSettings settings;
        // Few workers on purpose: a hundred open connections are 25 for each, so a server that
        // tied a worker to a connection would have none left.
        settings.limits.workers = 4;
        settings.corsOrigin = "http://127.0.0.1:8080";
        return settings;
    }
    std::string path() const {
        // The Base64 text may hold '+', '/' and '=', which must be escaped in a query: a bare '+'
        // would be read as a space.
        return "/activity/info?info=" + httplib::detail::encode_query_param(info(standingJson("g", "u", 5)));
    }
    // A request as the game makes it, on a connection of its own.
    httplib::Result realRequest(std::chrono::milliseconds timeout = 1000ms) const {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(timeout);
        client.set_read_timeout(timeout);
        return client.Get(path());
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // server goes before the service it uses, and the service before its store.
    SqliteScoreStore store{":memory:"};
    LeaderboardService service{keyOf(kTestKey), store};
    std::unique_ptr<LeaderboardHttpServer> server;
    int port = 0;
};

TEST_F(HttpFrontTest, ARealRequestIsAnsweredWithinASecondWhileAHundredSlowClientsAreOpen) {
    start(defaults());
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 100; ++i) {
        // From many addresses, as a flood would come, so that no per-address cap helps.
        const std::string from = "127.0.0." + std::to_string(2 + i % 50);
        slow.push_back(std::make_unique<RawClient>(port, from.c_str()));
        ASSERT_TRUE(slow.back()->connected());
        // Half of them start a request and never finish it; the others say nothing at all.
        if (i % 2 == 0) slow.back()->send("GET /activity/info?info=");
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            // Steps by two to reach just the clients that began a request; each byte makes the
            // unfinished query longer, so these connections are never idle.
            for (std::size_t i = 0; i < slow.size(); i += 2) slow[i]->send("a");
            std::this_thread::sleep_for(50ms);
        }
    });
    // Time for the server to take in the flood, and for about four rounds of trickled bytes,
    // before the first measurement.
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < 5; ++i) {
        const auto sent = Clock::now();
        const auto result = realRequest();
        ASSERT_TRUE(result) << "no answer while slow clients are open";
        EXPECT_EQ(result->status, 200);
        // The client's timeouts apply to connecting and reading separately, so this bounds the two
        // together.
        EXPECT_LT(Clock::now() - sent, 1s);
    }
    trickling = false;
    // The thread must end before the clients are looked at and destroyed, since it uses the same
    // sockets.
    trickle.join();
    for (const auto& client : slow) EXPECT_TRUE(client->open()) << "the flood was not simply shut out";
}

TEST_F(HttpFrontTest, ClientsThatTakeTooLongAreClosedAtTheirDeadline) {
    HttpSettings settings = defaults();
    settings.limits.requestTimeout = 300ms;
    settings.limits.idleTimeout = 300ms;
    start(settings);
    RawClient silent(port);
    RawClient trickling(port);
    const auto started = Clock::now();
    bool closed = false;
    // A byte goes out at least every 50 ms or so, which would keep a timer that restarts on each
    // byte from ever running out: only a deadline for the whole request closes this client. The 3
    // s bound ends the loop if the server never does.
    while (!closed && Clock::now() - started < 3s) {
        trickling.send("G");
        closed = trickling.closedWithin(50ms);
    }
    EXPECT_TRUE(closed) << "a request that never ends keeps its connection";
    EXPECT_LT(Clock::now() - started, 1500ms);
    // This client was opened before the loop and may have been closed during it; the end of the
    // stream stays readable, so it is still noticed here.
    EXPECT_TRUE(silent.closedWithin(1500ms));

    // A kept-alive connection is closed when it idles past its time, not before.
    RawClient kept(port);
    kept.send("GET " + path() + " HTTP/1.1\r\nHost: x\r\n\r\n");
    // The connection stays open after the reply, so this waits its full 200 ms, still within the
    // 300 ms idle limit.
    EXPECT_NE(kept.receive(200ms).find("200 OK"), std::string::npos);
    EXPECT_TRUE(kept.closedWithin(1500ms));
}

TEST_F(HttpFrontTest, HeadsBeyondTheLimitsAreRefusedAndTheConnectionClosed) {
    start(defaults());
    RawClient flood(port);
    flood.send("GET / HTTP/1.1\r\n");
    std::string header = "X-Flood: " + std::string(1000, 'f') + "\r\n";
    // Each line is 1011 bytes, so the whole is about 100 KB. The blank line that would end the
    // head is never sent: the server has to refuse while still reading. It may close before the
    // last line, and then send() fails and the loop stops.
    for (int i = 0; i < 100 && flood.send(header); ++i) {
    }
    bool closed = false;
    const std::string reply = flood.receive(2000ms, &closed);
    // rfind() from position 0 can match only at the start, so it serves as a "starts with" test.
    EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << reply;
    EXPECT_TRUE(closed);

    RawClient many(port);
    std::string request = "GET " + path() + " HTTP/1.1\r\n";
    // Here the head is complete and its hundred headers come to under 1 KB, so it is their number
    // that is refused, not their size.
    for (int i = 0; i < 100; ++i) request += "H" + std::to_string(i) + ": x\r\n";
    many.send(request + "\r\n");
    EXPECT_EQ(many.receive(2000ms).rfind("HTTP/1.1 431", 0), 0u);
    ASSERT_TRUE(realRequest());
}

TEST_F(HttpFrontTest, OneAddressGetsOnlyItsShareOfConnectionsAndRequests) {
    HttpSettings settings = defaults();
    settings.limits.maxConnectionsPerAddress = 4;
    start(settings);
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 4; ++i) open.push_back(std::make_unique<RawClient>(port));
    // Lets the server count these four before the next one arrives.
    std::this_thread::sleep_for(100ms);
    RawClient fifth(port);
    bool closed = false;
    // The fifth client sends nothing: the refusal comes on connecting, before any request.
    const std::string busy = fifth.receive(1000ms, &closed);
    EXPECT_EQ(busy.rfind("HTTP/1.1 503", 0), 0u);
    EXPECT_NE(busy.find("{\"code\":10,"), std::string::npos) << busy;
    EXPECT_TRUE(closed);
    // Destroying the client closes its socket, leaving three, so the request below takes the
    // fourth place.
    open.pop_back();
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(realRequest()) << "a closed connection gives its place back";

    server.reset();
    settings = defaults();
    // One request regained every 100 seconds: during the test the burst is in effect the whole
    // allowance, so two requests pass and the third is refused.
    settings.requestsPerSecond = 0.01;
    settings.burst = 2;
    start(settings);
    EXPECT_EQ(realRequest()->status, 200);
    EXPECT_EQ(realRequest()->status, 200);
    const auto refused = realRequest();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(parsed(refused->body)["code"].GetInt(), 8);

    // Behind a trusted proxy, the client it forwards is the one limited; anyone else's
    // "X-Forwarded-For" is ignored.
    server.reset();
    settings.burst = 1;
    settings.trustedProxies = {"127.0.0.1"};
    start(settings);
    auto statusOf = [&](const char* from, const char* forwarded) {
        RawClient raw(port, from);
        raw.send("GET " + path() + " HTTP/1.0\r\nX-Forwarded-For: " + forwarded + "\r\n\r\n");
        const std::string reply = raw.receive(1000ms);
        // In "HTTP/1.1 200 OK" the status is the three characters from position 9. A reply too
        // short to hold one gives 0, which matches no expected status.
        return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0;
    };
    EXPECT_EQ(statusOf("127.0.0.1", "10.0.0.1, 1.1.1.1"), 200);
    EXPECT_EQ(statusOf("127.0.0.1", "10.0.0.2, 1.1.1.1"), 429) << "the proxy's own entry is the client";
    EXPECT_EQ(statusOf("127.0.0.1", "2.2.2.2"), 200);
    EXPECT_EQ(statusOf("127.0.0.9", "3.3.3.3"), 200);
    EXPECT_EQ(statusOf("127.0.0.9", "4.4.4.4"), 429) << "a forged header changes nothing";
}

TEST_F(HttpFrontTest, KeptAliveAndPipelinedRequestsAreAnsweredInOrderUpToTheLimit) {
    HttpSettings settings = defaults();
    settings.limits.maxRequestsPerConnection = 3;
    start(settings);
    RawClient client(port);
    const std::string one = "GET " + path() + " HTTP/1.1\r\nHost: x\r\n\r\n";
    // Two requests in one write, the second sent without waiting for the first answer.
    client.send(one + one);
    std::string replies = client.receive(500ms);
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(replies, "HTTP/1.1 200 OK"), 2u);
    EXPECT_EQ(count(replies, "Connection: keep-alive"), 2u);
    // The third request reaches the limit of 3, so its reply must announce the close that follows.
    client.send(one);
    bool closed = false;
    replies = client.receive(1000ms, &closed);
    EXPECT_NE(replies.find("Connection: close"), std::string::npos)
        << "the last request a connection may make";
    EXPECT_TRUE(closed);

    // A client that sends its request and shuts its side still gets the answer.
    RawClient halfClosed(port);
    halfClosed.send("GET " + path() + " HTTP/1.0\r\n\r\n");
    // The server reads the end of input right after the request and must not take it for a client
    // that has gone.
    halfClosed.endSending();
    EXPECT_EQ(halfClosed.receive(1000ms).rfind("HTTP/1.1 200 OK", 0), 0u);
}

TEST_F(HttpFrontTest, TheWebBuildsOriginMayReadRepliesAndItsPreflightIsAnswered) {
    start(defaults());
    httplib::Client client("127.0.0.1", port);
    const auto fromWeb = client.Get(path(), {{"Origin", "http://127.0.0.1:8080"}});
    ASSERT_TRUE(fromWeb);
    EXPECT_EQ(fromWeb->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    // The request is still answered; it is the missing header that makes a browser keep the reply
    // from the page.
    const auto fromElsewhere = client.Get(path(), {{"Origin", "http://evil.example"}});
    ASSERT_TRUE(fromElsewhere);
    EXPECT_FALSE(fromElsewhere->has_header("Access-Control-Allow-Origin"));

    const auto preflight = client.Options(
        "/activity/info", {{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "GET"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("GET"), std::string::npos);

    struct Case {
        std::string request;
        int status;
    };
    // An unknown path, a known path with the wrong method, then a missing and an unreadable
    // `info`. The requests are HTTP/1.0, yet the status line is expected to say HTTP/1.1.
    const Case cases[] = {
        {"GET /elsewhere HTTP/1.0\r\n\r\n", 404},
        {"POST /activity/info HTTP/1.0\r\nContent-Length: 0\r\n\r\n", 405},
        {"GET /activity/info HTTP/1.0\r\n\r\n", 400},
        {"GET /activity/info?info=notbase64 HTTP/1.0\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        RawClient raw(port);
        raw.send(c.request);
        EXPECT_EQ(raw.receive(500ms).rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.request;
    }
}

}  // namespace

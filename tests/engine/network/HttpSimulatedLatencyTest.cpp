/*
 * Sends requests to a loopback HTTP server, or to an address that refuses, and checks in which
 * frame the answers reach their handlers. With a simulated latency of n frames, an answer is due
 * in the n-th step after sending, and that step waits for a slow transfer rather than letting it
 * slip to a later frame. Held answers are released from a second thread, because the test's own
 * thread may be blocked inside the step. The client is a shared singleton, so the fixture resets
 * it after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/network/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/StepUntil.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

class HttpSimulatedLatencyTest : public ::testing::Test {
protected:
    // Pending requests go first, then the latency, while the host member still exists: members are
    // destroyed only after this body. Without the reset, a latency set here would carry over into
    // the next test, and the last test below relies on there being none.
    ~HttpSimulatedLatencyTest() override {
        HttpClient::getInstance()->cancelAll();
        HttpClient::getInstance()->setSimulatedLatency(std::nullopt);
    }

    // The tag comes back in the response, which lets a test tell answers apart without looking at
    // the body.
    static HttpRequest request(const std::string& url, const std::string& tag) {
        HttpRequest result;
        result.url = url;
        result.tag = tag;
        return result;
    }

    HeadlessHost host;
};

// However long the server or the connection takes, the answer comes at the same frame.
TEST_F(HttpSimulatedLatencyTest, TheAnswerArrivesAtTheSameFrameWhateverTheRealDelay) {
    constexpr unsigned kLatency = 3;
    struct Case {
        const char* name;
        std::optional<std::chrono::milliseconds> serverDelay;  // none: nobody listens
        bool succeeds;
    };
    const std::vector<Case> cases = {
        {"instant answer", 0ms, true},
        {"answer within the first frame's wait", 20ms, true},
        {"answer long after the frames would have run", 300ms, true},
        {"refused connection", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same latency is set for each case, so only the server's behaviour differs between
        // them.
        HttpClient::getInstance()->setSimulatedLatency(kLatency);
        LoopbackHttpServer server;
        server.serve("/rank", {200, "rank 7"});
        if (c.serverDelay && *c.serverDelay > 0ms)
            server.failNext("/rank", 1, LoopbackHttpServer::Failure::Hold);
        std::thread releaser;
        if (c.serverDelay && *c.serverDelay > 0ms) {
            // The server is captured by reference, so this thread must be joined before the server
            // leaves scope at the end of the loop pass; the delay is copied.
            releaser = std::thread([&server, delay = *c.serverDelay] {
                std::this_thread::sleep_for(delay);
                server.release();
            });
        }
        // The refused case still builds a server but sends to another address.
        const std::string url = c.serverDelay ? server.url("/rank") : LoopbackHttpServer::unreachableUrl();

        std::optional<HttpResponse> received;
        // The handler reads this counter, which is raised only after a step returns, so an answer
        // delivered in the first step is recorded as frame 0.
        int framesRun = 0;
        std::optional<int> arrivalFrame;
        HttpClient::getInstance()->send(request(url, "rank"), [&](const HttpResponse& response) {
            received = response;
            arrivalFrame = framesRun;
        });
        // Frames that take real time would let a fast answer in early; they must not.
        for (; framesRun < static_cast<int>(kLatency) + 3; ++framesRun) {
            // Six frames run with 5 ms of sleep each, about 30 ms in all. The 300 ms answer can
            // therefore only arrive in frame 2 if that step waits for it.
            host.step();
            std::this_thread::sleep_for(5ms);
        }
        // Joining comes before the ASSERT below, which returns from the test on failure;
        // destroying a thread that is still joinable would terminate the program.
        if (releaser.joinable()) releaser.join();

        ASSERT_TRUE(received);
        EXPECT_EQ(arrivalFrame, static_cast<int>(kLatency) - 1);  // counted from 0
        EXPECT_EQ(received->succeeded, c.succeeds) << received->errorText;
        EXPECT_EQ(received->tag, "rank");
        if (c.succeeds) {
            EXPECT_EQ(toString(received->body), "rank 7");
        }
    }
}

TEST_F(HttpSimulatedLatencyTest, AnswersArriveInTheOrderOfTheRequests) {
    HttpClient::getInstance()->setSimulatedLatency(1);
    LoopbackHttpServer server;
    server.serve("/slow", {200, "slow"});
    server.serve("/fast", {200, "fast"});
    // The first request is held while the other two can finish at once, so delivery in order of
    // completion would put "slow" last.
    server.failNext("/slow", 1, LoopbackHttpServer::Failure::Hold);
    // The release has to come from another thread, since the single step below waits for the held
    // answer.
    std::thread releaser([&server] {
        std::this_thread::sleep_for(100ms);
        server.release();
    });
    std::vector<std::string> order;
    HttpClient* client = HttpClient::getInstance();
    const auto record = [&order](const HttpResponse& r) { order.push_back(r.tag); };
    client->send(request(server.url("/slow"), "slow"), record);
    client->send(request(LoopbackHttpServer::unreachableUrl(), "refused"), record);
    client->send(request(server.url("/fast"), "fast"), record);

    host.step();
    releaser.join();

    EXPECT_EQ(order, (std::vector<std::string>{"slow", "refused", "fast"}));
}

// A handler that asks again waits its own frames; a cancelled request is not waited for.
TEST_F(HttpSimulatedLatencyTest, FollowUpRequestsWaitTheirOwnFramesAndCancelledOnesNone) {
    HttpClient::getInstance()->setSimulatedLatency(2);
    LoopbackHttpServer server;
    server.serve("/first", {200, "1"});
    server.serve("/second", {200, "2"});
    server.serve("/held", {200, "held"});
    server.failNext("/held", 1, LoopbackHttpServer::Failure::Hold);
    HttpClient* client = HttpClient::getInstance();
    std::vector<std::pair<int, std::string>> arrivals;
    // Requests sent before the loop with latency 2 are due in frame 1. The follow-up is sent
    // during frame 1 and so is due in frame 3.
    int frame = 0;
    const auto held = client->send(request(server.url("/held"), "held"),
                                   [&](const HttpResponse&) { arrivals.emplace_back(frame, "held"); });
    client->send(request(server.url("/first"), "first"), [&](const HttpResponse& r) {
        arrivals.emplace_back(frame, toString(r.body));
        client->send(request(server.url("/second"), "second"),
                     [&](const HttpResponse& s) { arrivals.emplace_back(frame, toString(s.body)); });
    });
    // Cancelled before any step, so its handler must not add "held" to the arrivals.
    client->cancel(held);

    const auto begin = std::chrono::steady_clock::now();
    // Running on to frame 5 gives a duplicate or late arrival room to show up in the list.
    for (; frame < 6; ++frame) host.step();

    EXPECT_EQ(arrivals, (std::vector<std::pair<int, std::string>>{{1, "1"}, {3, "2"}}));
    // The held transfer (answered only on release) was not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

// Without a simulated latency (the hosts with a window) a frame never waits on the network.
TEST_F(HttpSimulatedLatencyTest, WithoutALatencyFramesNeverWaitForTheNetwork) {
    LoopbackHttpServer server;
    server.serve("/held", {200, "held"});
    server.failNext("/held", 1, LoopbackHttpServer::Failure::Hold);
    bool called = false;
    HttpClient::getInstance()->send(request(server.url("/held"), "held"),
                                    [&](const HttpResponse&) { called = true; });

    const auto begin = std::chrono::steady_clock::now();
    host.step(5);

    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    EXPECT_FALSE(called);
    // With no latency set the arrival frame is not fixed, so the test steps until the handler has
    // run instead of counting frames.
    server.release();
    EXPECT_TRUE(testing::stepUntil(host, [&] { return called; }));
}

}  // namespace
}  // namespace engine

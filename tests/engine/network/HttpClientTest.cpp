/*
 * Exercises HttpClient against a loopback server in the test. A request is sent, frames are
 * stepped on the host, and the handler then runs on the main thread with the response. Since
 * answers are delivered only while frames run, a test decides when a handler may fire by choosing
 * when to step. The cases cover successful and failed replies, a timeout, parallel and nested
 * requests, cancelling, and requests refused at once. HttpClient is a shared instance, so the
 * fixture cancels whatever is left after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/network/HttpClient.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/StepUntil.h"

namespace engine {
namespace {

using testing::LoopbackHttpServer;
using testing::stepUntil;

class HttpClientTest : public ::testing::Test {
protected:
    // The client outlives the fixture, and handlers hold references to locals of the tests.
    // Cancelling here keeps a leftover handler from running in a later test, when those locals are
    // gone.
    ~HttpClientTest() override { HttpClient::getInstance()->cancelAll(); }

    HttpRequest request(const std::string& url, const std::string& tag = "tag") {
        HttpRequest result;
        result.url = url;
        result.tag = tag;
        return result;
    }

    // Sends and runs frames until the handler ran; the response, or nothing if it never came.
    std::optional<HttpResponse> fetch(HttpRequest request) {
        std::optional<HttpResponse> received;
        HttpClient::getInstance()->send(std::move(request), [&](const HttpResponse& response) {
            // Compares with the thread that built the fixture, so a handler called straight from a
            // transfer thread would fail the test.
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            received = response;
        });
        stepUntil(host, [&] { return received.has_value(); });
        return received;
    }

    HeadlessHost host;
    LoopbackHttpServer server;
    // Set while the fixture is constructed, which happens on the same thread that runs the test
    // body.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpClientTest, GetDeliversTagStatusAndBodyOnTheMainThread) {
    server.serve("/scores", {200, "top 100: [1, 2, 3]"});

    const auto response = fetch(request(server.url("/scores"), "depth rank"));

    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded);
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->tag, "depth rank");
    EXPECT_EQ(response->url, server.url("/scores"));
    EXPECT_EQ(toString(response->body), "top 100: [1, 2, 3]");
    EXPECT_TRUE(response->errorText.empty());
    // A request stops counting as pending once its handler has been delivered.
    EXPECT_EQ(HttpClient::getInstance()->getPendingRequestCount(), 0u);
}

TEST_F(HttpClientTest, BinaryBodiesArriveByteForByte) {
    std::string bytes;
    // 7 and 256 share no factor, so each run of 256 bytes holds every value once: 0, 7, 14 and so
    // on. The zero bytes would expose code that treats the body as a C string.
    for (int i = 0; i < 300'000; ++i) bytes += static_cast<char>(i * 7 % 256);
    server.serve("/blob", {200, bytes});

    const auto response = fetch(request(server.url("/blob")));

    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded);
    EXPECT_EQ(toString(response->body), bytes);
}

// One row of the failure table. A status of 0 means no HTTP status was received, and a null body
// means the received body is not compared.
struct FailureCase {
    const char* name;
    // Prepares the server and returns the URL to fetch.
    std::function<std::string(LoopbackHttpServer&)> setUp;
    long status;
    const char* body;
};

TEST_F(HttpClientTest, FailuresAreReportedWithTheirStatusAndAReason) {
    const std::vector<FailureCase> cases = {
        {"not found", [](LoopbackHttpServer& s) { return s.url("/missing"); }, 404, ""},
        {"server error keeps its body",
         [](LoopbackHttpServer& s) {
             s.serve("/broken", {500, "database down"});
             return s.url("/broken");
         },
         500, "database down"},
        {"nothing listens", [](LoopbackHttpServer&) { return LoopbackHttpServer::unreachableUrl(); }, 0, ""},
        {"connection closes inside the body",
         [](LoopbackHttpServer& s) {
             s.serve("/cut", {200, std::string(10'000, 'x')});
             // The status line arrives before the connection breaks, so the row expects 200
             // together with succeeded being false. How much of the body got through is left open,
             // hence the null body.
             s.failNext("/cut", 1, LoopbackHttpServer::Failure::Truncated);
             return s.url("/cut");
         },
         200, nullptr},
        {"not a URL", [](LoopbackHttpServer&) { return std::string("::not a url::"); }, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = fetch(request(c.setUp(server), c.name));
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->succeeded);
        EXPECT_EQ(response->statusCode, c.status);
        EXPECT_EQ(response->tag, c.name);
        EXPECT_FALSE(response->errorText.empty());
        if (c.body) {
            EXPECT_EQ(toString(response->body), c.body);
        }
    }
}

TEST_F(HttpClientTest, TotalTimeoutEndsAStalledTransfer) {
    server.serve("/slow", {200, "too late"});
    server.failNext("/slow", 1, LoopbackHttpServer::Failure::Hold);
    HttpRequest slow = request(server.url("/slow"));
    // Limits the whole transfer to 200 ms. The server holds its answer, so no status arrives and
    // statusCode stays 0.
    slow.totalTimeout = std::chrono::milliseconds(200);

    const auto response = fetch(slow);

    ASSERT_TRUE(response);
    EXPECT_FALSE(response->succeeded);
    EXPECT_EQ(response->statusCode, 0);
    // Leaving out the first letter accepts both "Timed out" and "timed out".
    EXPECT_NE(response->errorText.find("imed out"), std::string::npos) << response->errorText;
}

TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnAnswer) {
    constexpr int kRequests = 12;
    // Sized in advance, so each handler writes to its own slot and answers may arrive in any
    // order.
    std::vector<std::optional<HttpResponse>> responses(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        const std::string path = "/item" + std::to_string(i);
        server.serve(path, {200, "body of " + path});
        // The path is also the tag, which lets the final loop work out the expected body from the
        // response alone. i is captured by value because the loop changes it before the handlers
        // run.
        HttpClient::getInstance()->send(request(server.url(path), path),
                                        [&responses, i](const HttpResponse& r) { responses[i] = r; });
    }
    // No frame has run since the first send, so all 12 still count, even if some transfers have
    // already ended.
    EXPECT_EQ(HttpClient::getInstance()->getPendingRequestCount(), static_cast<std::size_t>(kRequests));

    ASSERT_TRUE(stepUntil(host, [&] {
        return std::all_of(responses.begin(), responses.end(), [](const auto& r) { return r.has_value(); });
    }));
    for (const auto& response : responses) {
        EXPECT_TRUE(response->succeeded);
        EXPECT_EQ(toString(response->body), "body of " + response->tag);
    }
}

TEST_F(HttpClientTest, CancelledHandlersNeverRun) {
    server.serve("/held", {200, "held"});
    server.failNext("/held", 2, LoopbackHttpServer::Failure::Hold);
    server.serve("/done", {200, "done"});
    int cancelledCalls = 0;
    HttpClient* client = HttpClient::getInstance();
    const auto first =
        client->send(request(server.url("/held")), [&](const HttpResponse&) { ++cancelledCalls; });
    const auto second =
        client->send(request(server.url("/held")), [&](const HttpResponse&) { ++cancelledCalls; });
    // Waits until both requests have reached the server, so the cancels below hit transfers in
    // progress rather than ones not yet started.
    ASSERT_TRUE(stepUntil(host, [&] { return server.hits("/held") == 2; }));

    client->cancel(first);
    client->cancel(second);
    client->cancel(first);  // twice, and unknown ids, are harmless
    client->cancel(123456789);
    // The count drops at once, without a frame in between.
    EXPECT_EQ(client->getPendingRequestCount(), 0u);
    // Lets the held answers go only after the cancels, so they get a real chance to reach the
    // handlers wrongly.
    server.release();

    // A later request completing shows the frames ran long enough for the others to arrive.
    const auto later = fetch(request(server.url("/done")));
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->succeeded);
    host.step(10);
    EXPECT_EQ(cancelledCalls, 0);
}

// The handlers of a run that ends (a test case, the host going) belong to it: a reset cancels them.
TEST_F(HttpClientTest, ADirectorResetCancelsEveryRequest) {
    server.serve("/held", {200, "held"});
    server.failNext("/held", 1, LoopbackHttpServer::Failure::Hold);
    server.serve("/done", {200, "done"});
    bool called = false;
    HttpClient* client = HttpClient::getInstance();
    client->send(request(server.url("/held")), [&](const HttpResponse&) { called = true; });
    // The request must be in progress at the server before the reset, otherwise the test would
    // cover only one that had not started.
    ASSERT_TRUE(stepUntil(host, [&] { return server.hits("/held") == 1; }));

    Director::getInstance()->reset();
    // The reset itself empties the client; no separate cancelAll is called here.
    EXPECT_EQ(client->getPendingRequestCount(), 0u);
    server.release();

    // The client still works, and the request before the reset never answered.
    const auto later = fetch(request(server.url("/done")));
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->succeeded);
    host.step(10);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, CancelAfterTheTransferEndedStillStopsTheHandler) {
    server.serve("/quick", {200, "quick"});
    bool called = false;
    const auto id = HttpClient::getInstance()->send(request(server.url("/quick")),
                                                    [&](const HttpResponse&) { called = true; });
    // No frame runs until the cancel: the answer waits in the main thread's queue (or is on its way).
    for (int i = 0; i < 5'000 && server.hits("/quick") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.hits("/quick"), 1);
    // A hit only shows that the request arrived. The pause gives the reply time to come back, and
    // the test holds whether or not it has.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HttpClient::getInstance()->cancel(id);
    host.step(5);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, HandlerMaySendTheNextRequest) {
    server.serve("/first", {200, "1"});
    server.serve("/second", {200, "2"});
    std::vector<std::string> bodies;
    HttpClient* client = HttpClient::getInstance();
    // The second request is sent from inside the first handler, so the client must accept a send
    // while it is delivering an answer. Both handlers write to bodies, which lives until the test
    // ends.
    client->send(request(server.url("/first")), [&](const HttpResponse& r) {
        bodies.push_back(toString(r.body));
        client->send(request(server.url("/second")),
                     [&](const HttpResponse& s) { bodies.push_back(toString(s.body)); });
    });
    ASSERT_TRUE(stepUntil(host, [&] { return bodies.size() == 2; }));
    // The order is fixed, since the second request does not exist until the first answer has been
    // handled.
    EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2"}));
}

TEST_F(HttpClientTest, IncompleteRequestsAreRefusedWithALogLine) {
    // Created before the sends so that it catches the line each refusal logs.
    const testsupport::LogCapture log;
    const auto noUrl = HttpClient::getInstance()->send(request(""), [](const HttpResponse&) {});
    const auto noHandler = HttpClient::getInstance()->send(request(server.url("/x")), nullptr);

    // An id of 0 marks a refused request; nothing was queued, so the pending count stays at 0 too.
    EXPECT_EQ(noUrl, 0u);
    EXPECT_EQ(noHandler, 0u);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(HttpClient::getInstance()->getPendingRequestCount(), 0u);
}

}  // namespace
}  // namespace engine

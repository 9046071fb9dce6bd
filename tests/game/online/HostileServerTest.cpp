// The boards against a server that answers with anything but a reply: garbage, silence, a
// connection closed halfway, a gzip bomb, JSON nested past any parser. The game keeps running
// its frames, each request fails cleanly, and the boards keep what they showed.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/base/Director.h"
#include "game/online/DepthRank.h"
#include "tests/engine/network/support/StepUntil.h"
#include "tests/game/online/RankTestSupport.h"
#include "tests/support/GzipOfZeros.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using engine::testing::LoopbackHttpServer;
using rank_test::kGameId;
using rank_test::kUid;
using rank_test::pathFor;

// The request text for the top list. The server's path is derived from this text, so fields, order
// and spacing must match what the board sends, or the prepared answer is not found.
std::string topJson() {
    return std::string("{\"regionId\":\"") + kGameId + "\",\"uid\":\"" + kUid +
           "\",\"topNum\":100,\"type\":5}";
}
// The same for the player's own entry, which asks for one row instead of a hundred.
std::string selfJson() {
    return std::string("{\"regionId\":\"") + kGameId + "\",\"uid\":\"" + kUid + "\",\"num\":1,\"type\":5}";
}

class HostileServerTest : public rank_test::RankTest {
protected:
    void SetUp() override {
        RankTest::SetUp();
        // The settings must point at the loopback server before a test calls update(); the row
        // below is put in directly, without a request.
        configure(server.url(""));
        // What the board showed before the hostile answers.
        DepthRank::getInstance()->updateCallBack(
            "{\"code\":0,\"list\":[{\"name\":\"Ann\",\"uid\":\"a-1\",\"score\":40}],\"rank\":0,\"score\":0}");
    }

    LoopbackHttpServer server;
};

TEST_F(HostileServerTest, EveryHostileAnswerFailsCleanlyAndTheBoardKeepsItsRows) {
    struct Case {
        const char* name;
        LoopbackHttpServer::Reply reply;
        // When set, the server breaks the next answer on each path in this way. When empty, the
        // reply goes out as it stands and the client or the parser has to refuse it.
        std::optional<LoopbackHttpServer::Failure> failure;
        const char* logged;  // what the log says about the top list
    };
    // The cases fail at different depths. Garbage and the early close break the transfer itself,
    // the gzip body unpacks to 256 MiB and hits the client's size limit, and the last two arrive
    // whole but are refused as JSON.
    const Case cases[] = {
        {"garbage", {200, "{}"}, LoopbackHttpServer::Failure::Garbage, "error buffer: "},
        {"closed early",
         {200, std::string(8192, '{')},
         LoopbackHttpServer::Failure::Truncated,
         "error buffer: "},
        {"gzip bomb",
         {200, engine::testing::gzipOfZeros(std::size_t{256} << 20), {"Content-Encoding: gzip"}},
         std::nullopt,
         "the answer is larger than the client accepts"},
        {"nested JSON",
         {200, "{\"code\":0,\"list\":" + std::string(300000, '[')},
         std::nullopt,
         "nested deeper than 512 levels"},
        {"not JSON", {200, std::string(4096, '\xff')}, std::nullopt, "failed: not JSON"},
    };
    const auto before = DepthRank::getInstance()->getRankItems();
    // Without this row, the comparison in the loop could pass on two empty boards.
    ASSERT_EQ(before.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Both requests of a refresh get the bad answer, so neither the list nor the own entry
        // comes through.
        server.serve(pathFor(topJson()), c.reply);
        server.serve(pathFor(selfJson()), c.reply);
        if (c.failure) {
            server.failNext(pathFor(topJson()), 1, *c.failure);
            server.failNext(pathFor(selfJson()), 1, *c.failure);
        }
        const unsigned long framesBefore = engine::Director::getInstance()->getTotalFrames();
        DepthRank::getInstance()->update();
        ASSERT_TRUE(engine::testing::stepUntil(
            host, [] { return engine::HttpClient::getInstance()->getPendingRequestCount() == 0; }));
        // The answers are in once nothing is pending; two more frames let their events reach the
        // board before it is checked.
        host.step(2);
        EXPECT_GT(engine::Director::getInstance()->getTotalFrames(), framesBefore)
            << "the game ran frames while it waited";
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(DepthRank::getInstance()->getRankItems(), before);
        // The refresh ends and says it could not get through; the rows stay.
        EXPECT_FALSE(DepthRank::getInstance()->getIsUpdating());
        EXPECT_TRUE(DepthRank::getInstance()->getIsUnreachable());
    }
}

TEST_F(HostileServerTest, AServerThatStallsDoesNotHoldUpTheFrames) {
    server.failNext(pathFor(topJson()), 1, LoopbackHttpServer::Failure::Hold);
    server.failNext(pathFor(selfJson()), 1, LoopbackHttpServer::Failure::Hold);
    DepthRank::getInstance()->update();
    // Measured on the real clock, because the host's steps advance game time however long they
    // take. A step that waited for the network would show here.
    const auto started = std::chrono::steady_clock::now();
    host.step(200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // Both requests are still open after 200 frames, which proves the frames ran during the stall
    // and not after it.
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingRequestCount(), 2u);
    EXPECT_EQ(DepthRank::getInstance()->getRankItems().size(), 1u);
    // Lets the held answers go, so that no request is left open when the test ends.
    server.release();
    ASSERT_TRUE(engine::testing::stepUntil(
        host, [] { return engine::HttpClient::getInstance()->getPendingRequestCount() == 0; }));
}

}  // namespace

// The boards ask a hostile server while the player digs: every answer is garbage, a connection
// closed halfway, JSON nested past any parser, a gzip bomb or silence, and play goes on frame
// after frame, touch after touch.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/network/HttpClient.h"
#include "game/base/SdkBridge.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/RankRequest.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using engine::testing::LoopbackHttpServer;

// 64 MiB of zeros in about 64 KB of gzip.
std::string gzipBomb() {
    const std::string zeros(std::size_t{64} << 20, '\0');
    uLongf size = compressBound(zeros.size());
    std::string packed(size, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

class HostileBoardsWhilePlayingTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        sdk::resetForTesting();
        // Any cipher will do: the server answers every path alike.
        sdk::setBackend([](const std::string& command, const std::string& argument) {
            return command == "encryptDES&Base64" ? "c" + std::to_string(argument.size()) : std::string();
        });
        JsonManager::getInstance()->parseJson(
            rank_request::kSettingsFile,
            "{\"baseUrl\":\"" + server.url("") + "\",\"cipherKey\":\"k3y#Ab12\"}");
    }
    void TearDown() override {
        server.release();
        engine::HttpClient::getInstance()->cancelAll();
        sdk::resetForTesting();
        SceneTest::TearDown();
    }

    LoopbackHttpServer server;
};

TEST_F(HostileBoardsWhilePlayingTest, PlayGoesOnWhateverTheServerAnswers) {
    startPlaying();
    struct Answer {
        const char* name;
        LoopbackHttpServer::Reply reply;
        std::optional<LoopbackHttpServer::Failure> failure;
    };
    const Answer answers[] = {
        {"garbage", {200, "{}"}, LoopbackHttpServer::Failure::Garbage},
        {"closed early", {200, std::string(4096, '[')}, LoopbackHttpServer::Failure::Truncated},
        {"nested JSON", {200, "{\"code\":0,\"list\":" + std::string(200000, '[')}, std::nullopt},
        {"gzip bomb", {200, gzipBomb(), {"Content-Encoding: gzip"}}, std::nullopt},
        {"silence", {200, "{}"}, LoopbackHttpServer::Failure::Hold},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        server.serveEveryOtherPath(answer.reply);
        server.failEveryRequest(answer.failure);
        const float depthBefore = map().getDigPosition();
        const int asked = server.totalHits();
        DepthRank::getInstance()->update();
        APMRank::getInstance()->update();
        // Two seconds of play with a tap every few frames, giving the transfers real time.
        for (int frame = 0; frame < 120; ++frame) {
            if (frame % 6 == 0) tapScreen();
            host.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(server.totalHits() - asked, 4) << "both boards asked for their list and their own entry";
        EXPECT_TRUE(game->getRunning());
        EXPECT_GT(map().getDigPosition(), depthBefore) << "the taps dug on";
        EXPECT_TRUE(DepthRank::getInstance()->getRankItems().empty()) << "nothing hostile reached the board";
        EXPECT_TRUE(APMRank::getInstance()->getRankItems().empty());
    }
}

}  // namespace

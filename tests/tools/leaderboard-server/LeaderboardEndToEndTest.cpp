// The game's leaderboards against the real leaderboard server on loopback: uploads from three
// players, the top list in order, the player's own rank, and a refused request or a refused
// connection that leave the board as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/GameTracer.h"
#include "game/online/RankRequest.h"
#include "game/world/MapControlor.h"
#include "platform/crypto/DesBase64.h"
#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace {

namespace fs = std::filesystem;

// Shared by the server and the game's settings; the test that needs a mismatch configures another
// key. Eight characters, as startServer() copies a DES key's length from it.
constexpr const char* kKey = "Qw7#rT2z";

struct Player {
    const char* uid;
    const char* name;
    float depth;
};

// Runs the game's own client code against a server in the same process. become() sets who is
// playing, a board's uploadData() or update() starts a request, and settle() runs frames until it
// has finished; only then is the board worth looking at.
class LeaderboardEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        _writable = fs::temp_directory_path() / ("quarrow-lb-e2e-" + std::to_string(::getpid()));
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        // The game's singletons outlive a test, so they are dropped before the new folders and
        // settings are put in place.
        forget();
        auto* files = engine::FileUtils::getInstance();
        files->reset();
        files->setWritablePath(_writable.string() + "/");
        // Three steps up from this source file is the tests folder, so the fixtures are found
        // whatever directory the test runs in.
        files->setSearchPaths(
            {(fs::path(__FILE__).parent_path().parent_path().parent_path() / "game" / "fixtures" / "world")
                 .string()});
        sdk::resetForTesting();
        // The desktop platform side's answers to the two commands the requests need.
        sdk::setBackend([](const std::string& command, const std::string& argument) {
            if (command == "gameID") return std::string("quarrow-e2e");
            // A failed encryption becomes an empty string.
            if (command == "encryptDES&Base64") return platform::encryptDesBase64(argument).value_or("");
            return std::string();
        });
        // Must come before configure(), which writes the port chosen here into the game's
        // settings.
        startServer();
        configure(kKey);
    }
    void TearDown() override {
        // Requests are cancelled first, so none is left under way when the objects that started
        // them are destroyed.
        engine::HttpClient::getInstance()->cancelAll();
        if (_server) _server->stop();
        forget();
        sdk::resetForTesting();
        engine::FileUtils::getInstance()->reset();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(_writable, error);
    }

    // Drops the state that uploads and boards leave in global objects. Pointers taken from
    // getInstance() earlier are dangling afterwards, so a test must fetch its board again.
    static void forget() {
        DepthRank::destroyInstance();
        APMRank::destroyInstance();
        MapControlor::destroyInstance();
        GameTracer::destroyInstance();
        UserData::destroyInstance();
        RapidEventManager::getInstance()->removeAllEventListeners();
        JsonManager::deleteInstance();
    }

    void startServer() {
        platform::des::Key key{};
        std::memcpy(key.data(), kKey, key.size());
        // Built from the bottom up: the service takes the store, and the server takes the service.
        _store = std::make_unique<leaderboard::SqliteScoreStore>((_writable / "scores.sqlite").string());
        _service = std::make_unique<leaderboard::LeaderboardService>(key, *_store);
        leaderboard::HttpSettings settings;
        settings.limits.workers = 4;
        _server = std::make_unique<leaderboard::LeaderboardHttpServer>(*_service, settings);
        _port = _server->start("127.0.0.1", 0);
        ASSERT_GT(_port, 0);
    }
    void configure(const std::string& key) const {
        // Hands the settings to JsonManager as text under the name the game reads, so no file is
        // written. Calling it again in mid-test changes the key that the next request uses.
        JsonManager::getInstance()->parseJson(
            rank_request::kSettingsFile,
            "{\"baseUrl\":\"http://127.0.0.1:" + std::to_string(_port) + "\",\"cipherKey\":\"" + key + "\"}");
    }
    static void become(const Player& player) {
        UserData::getInstance()->setStringByTag("UID", player.uid);
        UserData::getInstance()->setStringByTag("userName", player.name);
        MapControlor::getInstance()->setDigPosition(player.depth);
    }
    void settle() {
        // Network answers arrive while frames run, so the host is stepped with a 1 ms sleep
        // between frames. 5000 frames give a request at least five seconds before the check below
        // fails.
        for (int frame = 0; frame < 5000 && engine::HttpClient::getInstance()->getPendingRequestCount() > 0;
             ++frame) {
            host.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(engine::HttpClient::getInstance()->getPendingRequestCount(), 0u);
        host.step(2);
    }
    static std::string rowsOf(const RankList& board) {
        // The ids are the server's opaque ones: never a uid, but one per player.
        std::string rows;
        std::set<std::string> ids;
        for (const auto& item : board.getRankItems()) {
            rows += item->getPlayerName() + "=" + std::to_string(item->getPlayerScore()) + " ";
            // The test's uids all contain a '-', as in "ann-01", so an id with one would mean that
            // a uid had leaked.
            EXPECT_EQ(item->getPlayerID().find('-'), std::string::npos) << item->getPlayerID();
            ids.insert(item->getPlayerID());
        }
        // The set drops duplicates, so equal sizes mean that no two rows share an id. An empty
        // board passes as 0 and 0.
        EXPECT_EQ(ids.size(), board.getRankItems().size());
        return rows;
    }

    engine::HeadlessHost host;
    // Declared before the store and the service, so it is destroyed after them; TearDown() has to
    // stop it while they still exist.
    std::unique_ptr<leaderboard::LeaderboardHttpServer> _server;

private:
    fs::path _writable;
    std::unique_ptr<leaderboard::SqliteScoreStore> _store;
    std::unique_ptr<leaderboard::LeaderboardService> _service;
    int _port = 0;
};

TEST_F(LeaderboardEndToEndTest, UploadsFromThreePlayersComeBackInOrderWithTheOwnRank) {
    // Neither rising nor falling, so the order of the uploads cannot pass for the ranking. Ann's
    // 40.9 comes back as 40: the fraction is cut, not rounded.
    const Player players[] = {{"ann-01", "Ann", 40.9f}, {"bo-02", "Bo", 75.0f}, {"cy-03", "Cy", 12.0f}};
    for (const Player& player : players) {
        become(player);
        DepthRank::getInstance()->uploadData();
        // Each upload finishes before the next become() changes the player that the game's global
        // state describes.
        settle();
    }
    // Ann again, as the rank asked for is that of the current player; she is second, behind Bo's
    // 75.
    become(players[0]);
    DepthRank* board = DepthRank::getInstance();
    board->update();
    EXPECT_TRUE(board->getIsUpdating());
    settle();
    EXPECT_FALSE(board->getIsUpdating());
    EXPECT_EQ(rowsOf(*board), "Bo=75 Ann=40 Cy=12 ");
    EXPECT_EQ(board->getMyRank(), 2);
    EXPECT_EQ(board->get_myScore(), 40);
    EXPECT_EQ(rowsOf(*APMRank::getInstance()), "") << "the click-speed board is another board";

    // A refused request (the game's key differs from the server's): 400, the rows stay and the
    // board says it could not get through.
    configure("Wr0ngKey");
    board->update();
    settle();
    EXPECT_FALSE(board->getIsUpdating());
    EXPECT_TRUE(board->getIsUnreachable());
    EXPECT_EQ(rowsOf(*board), "Bo=75 Ann=40 Cy=12 ");
    EXPECT_EQ(board->getMyRank(), 2);

    // A refused connection: the server is gone.
    configure(kKey);
    _server->stop();
    board->update();
    settle();
    EXPECT_FALSE(board->getIsUpdating());
    EXPECT_TRUE(board->getIsUnreachable());
    EXPECT_EQ(rowsOf(*board), "Bo=75 Ann=40 Cy=12 ");
    EXPECT_EQ(board->getMyRank(), 2);
}

}  // namespace

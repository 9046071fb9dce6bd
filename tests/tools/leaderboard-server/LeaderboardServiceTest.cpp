// The leaderboard service without HTTP: the request cipher against a known vector, the checks
// that turn bad input into 400 and a JSON error, best scores and ranks in the SQLite store.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/crypto/DesBase64.h"
#include "tools/leaderboard-server/LeaderboardService.h"
#include "tools/leaderboard-server/ServerSettings.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace {

constexpr const char* kKey = "k3y#Ab12";

platform::des::Key keyOf(const std::string& text) {
    platform::des::Key key{};
    std::memcpy(key.data(), text.data(), key.size());
    return key;
}

// What the game sends: the platform side's cipher of the JSON under the key.
std::string info(const std::string& json) {
    return *platform::encryptDesBase64(std::string(kKey) + "#" + json);
}

rapidjson::Document parsed(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.c_str());
    return document;
}

class LeaderboardServiceTest : public ::testing::Test {
protected:
    leaderboard::SqliteScoreStore store{":memory:"};
    leaderboard::LeaderboardService service{keyOf(kKey), store};

    leaderboard::Answer upload(const std::string& uid, const std::string& name, int score, int type = 5) {
        return service.handle(info("{\"regionId\":\"g\",\"uid\":\"" + uid + "\",\"name\":\"" + name +
                                   "\",\"score\":" + std::to_string(score) +
                                   ",\"type\":" + std::to_string(type) + "}"));
    }
    std::string topNames(int topNum = 100, int type = 5) {
        const auto answer =
            service.handle(info("{\"regionId\":\"g\",\"uid\":\"\",\"topNum\":" + std::to_string(topNum) +
                                ",\"type\":" + std::to_string(type) + "}"));
        EXPECT_EQ(answer.status, 200) << answer.body;
        std::string names;
        const auto reply = parsed(answer.body);
        for (const auto& row : reply["list"].GetArray())
            names += std::string(row["name"].GetString()) + "=" + std::to_string(row["score"].GetInt()) + " ";
        return names;
    }
    std::pair<int, int> standingOf(const std::string& uid, int type = 5) {
        const auto answer = service.handle(info("{\"regionId\":\"g\",\"uid\":\"" + uid +
                                                "\",\"num\":1,\"type\":" + std::to_string(type) + "}"));
        const auto reply = parsed(answer.body);
        EXPECT_EQ(reply["code"].GetInt(), 0) << answer.body;
        return {reply["rank"].GetInt(), reply["score"].GetInt()};
    }
};

TEST(LeaderboardCipher, TheRequestTextAndItsCipherMatchAKnownVector) {
    // Made independently of our code: DES-ECB with PKCS#5 padding, Base64 (OpenSSL's des-ecb).
    const std::string json = "{\"regionId\":\"quarrow-desktop\",\"uid\":\"u-01\",\"topNum\":100,\"type\":5}";
    const std::string known =
        "mKKwXeztvoO7X6tKttfdzcEah2wvt0vr8LrZtD2wg3PWIHYbTn2zfBjg3tP8tquDnzYm3HdfTuxJGlfHuUqhV3+vo3iWIUVa";
    EXPECT_EQ(info(json), known);
    leaderboard::SqliteScoreStore store(":memory:");
    leaderboard::LeaderboardService service(keyOf(kKey), store);
    const auto answer = service.handle(known);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "{\"code\":0,\"list\":[],\"rank\":0,\"score\":0}");
}

TEST_F(LeaderboardServiceTest, BadInputIsA400WithAJsonErrorAndStoresNothing) {
    struct Case {
        std::string info;
        int code;
    };
    const std::string otherKey =
        *platform::encryptDesBase64("otherKey#{\"regionId\":\"g\",\"uid\":\"a\",\"num\":1,\"type\":5}");
    const Case cases[] = {
        {"", 1},
        {"not base64!", 1},
        {"QUJD", 2},  // 3 bytes: not whole DES blocks
        {otherKey, 2},
        {info("not json"), 3},
        {info("[1]"), 3},
        {info("{\"uid\":\"a\",\"num\":1,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":7,\"num\":1,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"num\":1,\"type\":\"5\"}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"topNum\":101,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"topNum\":0,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"num\":2,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"name\":\"n\",\"score\":-1,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"name\":\"n\",\"score\":1.5,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"\",\"name\":\"n\",\"score\":1,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"score\":1,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"" + std::string(200, 'u') + "\",\"num\":1,\"type\":5}"), 4},
        {info("{\"regionId\":\"g\",\"uid\":\"a\",\"type\":5}"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        const auto answer = service.handle(c.info);
        EXPECT_EQ(answer.status, 400);
        const auto reply = parsed(answer.body);
        ASSERT_TRUE(reply.IsObject()) << answer.body;
        EXPECT_EQ(reply["code"].GetInt(), c.code);
        EXPECT_TRUE(reply["error"].IsString());
    }
    EXPECT_EQ(topNames(), "");
}

TEST_F(LeaderboardServiceTest, KeepsTheBestScorePerPlayerAndBoardAndRanksFirstComeFirst) {
    upload("a", "Ann", 30);
    upload("b", "Bo", 50);
    upload("c", "Cy", 30);
    upload("a", "Ann", 10);     // worse: kept at 30
    upload("b", "Bobby", 20);   // worse, but the new name counts
    upload("d", "Di", 999, 6);  // another board
    EXPECT_EQ(topNames(), "Bobby=50 Ann=30 Cy=30 ");
    EXPECT_EQ(topNames(2), "Bobby=50 Ann=30 ");
    EXPECT_EQ(standingOf("a"), std::make_pair(2, 30));
    EXPECT_EQ(standingOf("c"), std::make_pair(3, 30)) << "Ann reached 30 first";
    EXPECT_EQ(standingOf("nobody"), std::make_pair(0, 0));
    EXPECT_EQ(topNames(100, 6), "Di=999 ");

    upload("c", "Cy", 60);
    EXPECT_EQ(topNames(), "Cy=60 Bobby=50 Ann=30 ");
    const auto answer = upload("a", "Ann", 31);
    EXPECT_EQ(parsed(answer.body)["rank"].GetInt(), 3) << "an upload answers the new standing";
}

TEST(LeaderboardStore, ScoresSurviveARestartOfTheServer) {
    const auto path =
        std::filesystem::temp_directory_path() / ("quarrow-scores-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    {
        leaderboard::SqliteScoreStore store(path.string());
        store.submit({"g", 5}, {"a", "Ann", 12});
    }
    leaderboard::SqliteScoreStore reopened(path.string());
    ASSERT_EQ(reopened.top({"g", 5}, 10).size(), 1u);
    EXPECT_EQ(reopened.top({"g", 5}, 10)[0].score, 12);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);

    EXPECT_THROW(leaderboard::SqliteScoreStore("/nonexistent-folder/x.sqlite"), leaderboard::StoreError);
}

TEST(LeaderboardSettings, CommandLineAndFileWithTheCommandLineWinning) {
    const auto file =
        std::filesystem::temp_directory_path() / ("quarrow-lb-" + std::to_string(::getpid()) + ".conf");
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        std::fputs("# the test's settings\nport = 9000\nkey = k3y#Ab12\ndatabase = /tmp/x.sqlite\n", out);
        std::fclose(out);
    }
    std::string error;
    const auto fromFile = leaderboard::parseSettings({"--config", file.string(), "--port", "9001"}, error);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_EQ(fromFile->port, 9001);
    EXPECT_EQ(fromFile->key, "k3y#Ab12") << "'#' inside a value is no comment";
    EXPECT_EQ(fromFile->database, "/tmp/x.sqlite");
    EXPECT_EQ(fromFile->address, "127.0.0.1") << "loopback by default";
    std::filesystem::remove(file);

    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{}, "the key must be 8 characters (it has 0)"},
        {{"--key", "secret7"}, "the key must be 8 characters (it has 7)"},
        {{"--key", kKey, "--port", "70000"}, "\"port\" is not a valid number"},
        {{"--key", kKey, "--port", "80x"}, "\"port\" is not a valid number"},
        {{"--key", kKey, "--colour", "red"}, "unknown setting \"colour\""},
        {{"--key"}, "expected \"--name value\""},
        {{"--config", "/nonexistent.conf"}, "cannot read the settings file"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(leaderboard::parseSettings(c.arguments, why));
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
        EXPECT_EQ(why.find("secret7"), std::string::npos) << "the key is never shown";
    }
}

}  // namespace

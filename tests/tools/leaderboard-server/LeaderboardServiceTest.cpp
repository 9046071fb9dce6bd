// The leaderboard service without HTTP: the request cipher against a known vector, the checks
// that turn bad input into 400 and a JSON error, the SQLite file across restarts and versions,
// and the server's settings. How scores rank is the store behaviour suite's.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/tools/leaderboard-server/ServiceRequests.h"
#include "tools/leaderboard-server/ServerSettings.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace {

using leaderboard::testing::info;
using leaderboard::testing::keyOf;
using leaderboard::testing::parsed;
constexpr const char* kKey = leaderboard::testing::kTestKey;

class LeaderboardServiceTest : public ::testing::Test {
protected:
    // In memory, so each test begins with empty boards. Declared before the service that uses it,
    // and so destroyed after it.
    leaderboard::SqliteScoreStore store{":memory:"};
    leaderboard::LeaderboardService service{keyOf(kKey), store};

    // Lists a board of region "g" as "name=score " pieces, best first, and "" when it is empty.
    // The empty uid is accepted here, where only the list is wanted, though a score sent with one
    // is refused.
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
};

TEST(LeaderboardCipher, TheRequestTextAndItsCipherMatchAKnownVector) {
    // Made independently of our code: DES-ECB with PKCS#5 padding, Base64 (OpenSSL's des-ecb).
    const std::string json = "{\"regionId\":\"quarrow-desktop\",\"uid\":\"u-01\",\"topNum\":100,\"type\":5}";
    const std::string known =
        "mKKwXeztvoO7X6tKttfdzcEah2wvt0vr8LrZtD2wg3PWIHYbTn2zfBjg3tP8tquDnzYm3HdfTuxJGlfHuUqhV3+vo3iWIUVa";
    EXPECT_EQ(info(json), known);
    leaderboard::SqliteScoreStore store(":memory:");
    leaderboard::LeaderboardService service(keyOf(kKey), store);
    // The known text goes straight to the service, so decryption is checked against the outside
    // vector and not just against our own encryption.
    const auto answer = service.handle(known);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "{\"code\":0,\"list\":[],\"rank\":0,\"score\":0}");
}

TEST_F(LeaderboardServiceTest, BadInputIsA400WithAJsonErrorAndStoresNothing) {
    struct Case {
        std::string info;
        int code;
    };
    // The key stands before the first '#', the text after it. This is proper Base64 of whole
    // blocks, so it passes the first check and fails only because the service holds another key.
    const std::string otherKey =
        *platform::encryptDesBase64("otherKey#{\"regionId\":\"g\",\"uid\":\"a\",\"num\":1,\"type\":5}");
    // The codes follow the order of the checks: 1 for text that is not Base64, 2 for bytes that do
    // not decrypt, 3 for something other than a JSON object, 4 for a field that is missing, of the
    // wrong type or out of range, and 5 when no field says what is wanted. For topNum, 0 and 101
    // are refused, while topNames() shows that 100 is accepted.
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
        // Stops here if the reply is no object, since the lines below look up its members.
        ASSERT_TRUE(reply.IsObject()) << answer.body;
        EXPECT_EQ(reply["code"].GetInt(), c.code);
        EXPECT_TRUE(reply["error"].IsString());
    }
    // The refused scores were meant for region "g" and type 5, the board that topNames() reads by
    // default.
    EXPECT_EQ(topNames(), "");
}

TEST(LeaderboardStore, ScoresSurviveARestartOfTheServer) {
    const auto path =
        std::filesystem::temp_directory_path() / ("quarrow-scores-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    {
        // The inner block closes this store before the file is opened again, so the score below
        // can only have come from disk.
        leaderboard::SqliteScoreStore store(path.string());
        store.submit({"g", 5}, {"a", "Ann", 12});
    }
    leaderboard::SqliteScoreStore reopened(path.string());
    ASSERT_EQ(reopened.top({"g", 5}, 10).size(), 1u);
    EXPECT_EQ(reopened.top({"g", 5}, 10)[0].score, 12);
    // SQLite's write-ahead log keeps these two files beside the database. Removing one that does
    // not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);

    // SQLite creates a missing file but not a missing folder, so opening fails and the constructor
    // throws.
    EXPECT_THROW(leaderboard::SqliteScoreStore("/nonexistent-folder/x.sqlite"), leaderboard::StoreError);
}

TEST(LeaderboardStore, AFileFromBeforeTheCountsKeepsItsScoresAndRanks) {
    // The layout of the first version: scores only, ties ordered by one counter over all boards.
    const auto path = std::filesystem::temp_directory_path() /
                      ("quarrow-old-scores-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // `reached` orders equal scores, the lower first: Cy (3) comes before Ann (4) at 30
        // points. Di's 1 is on another board, which shows the counter running across boards, so a
        // board's values need not start at 1.
        const char* old =
            "CREATE TABLE scores (region_id TEXT NOT NULL, type INTEGER NOT NULL, uid TEXT NOT NULL,"
            " name TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,"
            " PRIMARY KEY (region_id, type, uid));"
            "INSERT INTO scores VALUES ('g', 5, 'a', 'Ann', 30, 4), ('g', 5, 'b', 'Bo', 50, 2),"
            " ('g', 5, 'c', 'Cy', 30, 3), ('g', 6, 'd', 'Di', 9, 1);";
        ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the store opens the same file, so the old layout is complete on disk and
        // nothing holds a lock.
        sqlite3_close(db);
    }
    leaderboard::SqliteScoreStore store(path.string());
    EXPECT_EQ(store.standing({"g", 5}, "b")->rank, 1);
    EXPECT_EQ(store.standing({"g", 5}, "c")->rank, 2) << "Cy reached 30 before Ann";
    EXPECT_EQ(store.standing({"g", 5}, "a")->rank, 3);
    EXPECT_EQ(store.standing({"g", 6}, "d")->rank, 1);
    // Bo has 50, then Cy and Ann have 30 from earlier, so Ed is fourth: new entries must be
    // ordered after those carried over from the old file.
    EXPECT_EQ(store.submit({"g", 5}, {"e", "Ed", 30}).rank, 4) << "a newcomer to 30 comes after both";
    // Ann leaves the tie at 30 for the top. Bo moves down to second, which leaves Cy third, as
    // before her the tie was his to lead.
    EXPECT_EQ(store.submit({"g", 5}, {"a", "Ann", 60}).rank, 1);
    EXPECT_EQ(store.standing({"g", 5}, "c")->rank, 3);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

TEST(LeaderboardSettings, CommandLineAndFileWithTheCommandLineWinning) {
    const auto file =
        std::filesystem::temp_directory_path() / ("quarrow-lb-" + std::to_string(::getpid()) + ".conf");
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        std::fputs(
            "# the test's settings\nport = 9000\nkey = k3y#Ab12\ndatabase = /tmp/x.sqlite\nmaxDepth = 500\n"
            "uidUploadsPerMinute = 0\ncorsOrigin = http://web.example\n",
            out);
        std::fclose(out);
    }
    std::string error;
    const auto fromFile = leaderboard::parseSettings({"--config", file.string(), "--port", "9001"}, error);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_EQ(fromFile->port, 9001);
    EXPECT_EQ(fromFile->key, "k3y#Ab12") << "'#' inside a value is no comment";
    // The file's `database` is a plain path; it comes out in the form that `store` uses, with
    // "sqlite:" in front.
    EXPECT_EQ(fromFile->store, "sqlite:/tmp/x.sqlite");
    EXPECT_EQ(fromFile->maxDepth, 500);
    // 0 is a value of its own here and must survive parsing, whereas maxClickSpeed refuses it
    // below.
    EXPECT_EQ(fromFile->uidUploadsPerMinute, 0);
    EXPECT_EQ(fromFile->corsOrigin, "http://web.example");
    // Neither source names this setting or the two after it, so these are the defaults.
    EXPECT_EQ(fromFile->address, "127.0.0.1") << "loopback by default";
    EXPECT_EQ(fromFile->maxClickSpeed, 30);
    EXPECT_EQ(fromFile->threads, 16);
    std::filesystem::remove(file);

    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Apart from the cases about the key itself, the arguments and the settings file, each gives a
    // valid key, so that the other setting is what fails. 70000 is above the highest port, 65535,
    // and "80x" must not be read as 80.
    const Case cases[] = {
        {{}, "the key must be 8 characters (it has 0)"},
        {{"--key", "secret7"}, "the key must be 8 characters (it has 7)"},
        {{"--key", kKey, "--port", "70000"}, "\"port\" is not a valid number"},
        {{"--key", kKey, "--port", "80x"}, "\"port\" is not a valid number"},
        {{"--key", kKey, "--colour", "red"}, "unknown setting \"colour\""},
        {{"--key", kKey, "--store", "mysql://x"}, "\"store\" is \"sqlite:PATH\" or \"redis://HOST:PORT\""},
        {{"--key", kKey, "--maxClickSpeed", "0"}, "\"maxClickSpeed\" is not a valid number from 1"},
        {{"--key", kKey, "--map", ""}, "an honest depth needs \"map\""},
        {{"--key"}, "expected \"--name value\""},
        {{"--config", "/nonexistent.conf"}, "cannot read the settings file"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(leaderboard::parseSettings(c.arguments, why));
        // Only a part of the message has to match, so a message may say more than the case lists.
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
        EXPECT_EQ(why.find("secret7"), std::string::npos) << "the key is never shown";
    }
}

}  // namespace

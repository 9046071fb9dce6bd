// The two leaderboards against a loopback server: the enciphered requests, the replies that fill
// a board (and those that must leave it as it was), and the score uploads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/online/RankReply.h"
#include "tests/engine/network/support/StepUntil.h"
#include "tests/game/online/RankTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using engine::testing::LoopbackHttpServer;
using rank_test::kGameId;
using rank_test::kKey;
using rank_test::kUid;
using rank_test::pathFor;

// What the two boards share, and what tells them apart.
struct BoardCase {
    const char* name;
    // Looks the board up at each call, so the static table below keeps no pointer to a board from
    // one test to the next.
    std::function<RankList*()> board;
    std::function<void()> update;
    // Hands a reply text straight to the board, so a test can check how it is read without a
    // server.
    std::function<void(const std::string&)> updateCallBack;
    std::function<void()> uploadData;
    // The number that tells the boards apart in the request JSON; the other fields of a refresh
    // are the same for both.
    int type;
    // The tags name the reply events of the three requests and also appear in the log lines about
    // them.
    std::string topTag;
    std::string selfTag;
    std::string uploadTag;
    // Sent by the board after it has handled a reply, whether that reply filled it or failed.
    std::string updatedEvent;
    // With a dig position of 12.7 m and a top speed of 9.
    std::string reportScore;
    // The score in the upload JSON, the same whole number as in the report: 12.7 is cut to 12, not
    // rounded to 13.
    int uploadedScore;
};

// Built on the first call and shared by the tests. Most of them loop over it, so both boards must
// pass the same checks.
const std::vector<BoardCase>& boards() {
    static const std::vector<BoardCase> cases = {
        {"depth", [] { return DepthRank::getInstance(); }, [] { DepthRank::getInstance()->update(); },
         [](const std::string& reply) { DepthRank::getInstance()->updateCallBack(reply); },
         [] { DepthRank::getInstance()->uploadData(); }, 5, "depth rank update top 100",
         "depth rank update self", "depth rank upload", "depth rank updated", "DigDepth#12", 12},
        {"APM", [] { return APMRank::getInstance(); }, [] { APMRank::getInstance()->update(); },
         [](const std::string& reply) { APMRank::getInstance()->updateCallBack(reply); },
         [] { APMRank::getInstance()->uploadData(); }, 6, "APM rank update top 100", "APM rank update self",
         "APM rank upload", "APM rank updated", "ClickSpeed#9", 9},
    };
    return cases;
}

// Must equal the board's own request text character for character, because the server path and the
// expected cipher input are both made from it.
std::string topJson(int type) {
    return std::string("{\"regionId\":\"") + kGameId + "\",\"uid\":\"" + kUid +
           "\",\"topNum\":100,\"type\":" + std::to_string(type) + "}";
}
std::string selfJson(int type) {
    return std::string("{\"regionId\":\"") + kGameId + "\",\"uid\":\"" + kUid +
           "\",\"num\":1,\"type\":" + std::to_string(type) + "}";
}

// A valid list reply with made-up rows whose scores fall from 1000. Two rows give "player 0" with
// 1000 and "player 1" with 999; zero rows give an empty list.
std::string listReply(int rows) {
    std::string list;
    for (int i = 0; i < rows; ++i) {
        if (i > 0) list += ",";
        list += "{\"name\":\"player " + std::to_string(i) + "\",\"uid\":\"id-" + std::to_string(i) +
                "\",\"score\":" + std::to_string(1000 - i) + "}";
    }
    return "{\"code\":0,\"list\":[" + list + "],\"rank\":0,\"score\":0}";
}

// Keeps the board's order, so a comparison also checks the ranking.
std::vector<std::string> namesOf(const RankList& board) {
    std::vector<std::string> names;
    for (const auto& row : board.getRankItems()) names.push_back(row->getPlayerName());
    return names;
}

class RankListTest : public rank_test::RankTest {
protected:
    void SetUp() override {
        RankTest::SetUp();
        // These values must agree with the scores in boards(); the name is the one expected in the
        // upload JSON.
        MapControlor::getInstance()->setDigPosition(12.7f);
        UserData::getInstance()->setIntByTag("topSpeed", 9);
        UserData::getInstance()->setStringByTag("userName", "Digger");
    }

    // Runs frames until every request has been answered and its event delivered.
    void settle() {
        ASSERT_TRUE(engine::testing::stepUntil(
            host, [] { return engine::HttpClient::getInstance()->getPendingRequestCount() == 0; }));
        host.step(2);
    }

    // Each test gets a server that knows no paths yet, so a request that was not prepared is
    // answered with 404.
    LoopbackHttpServer server;
};

TEST_F(RankListTest, RequestsCarryTheJsonEncipheredUnderTheKeyAndTheKeyIsNeverLogged) {
    configure(server.url(""));
    for (const BoardCase& board : boards()) {
        SCOPED_TRACE(board.name);
        commands.clear();
        log.clear();
        EXPECT_FALSE(board.board()->getIsUpdating());
        board.update();
        // The flag is set by update() itself, before a frame has run or an answer can have come.
        EXPECT_TRUE(board.board()->getIsUpdating());
        // The cipher command takes the key, "#" and the JSON in one argument. The list is asked
        // for first, then the own entry.
        EXPECT_EQ(argumentsOf("encryptDES&Base64"),
                  (std::vector<std::string>{std::string(kKey) + "#" + topJson(board.type),
                                            std::string(kKey) + "#" + selfJson(board.type)}));
        // The plain JSON may be logged, but without the key in front of it; the loop below
        // searches the other lines for the key too.
        EXPECT_TRUE(log.contains("-- -- " + topJson(board.type)));
        settle();
        EXPECT_EQ(server.hits(pathFor(topJson(board.type))), 1);
        EXPECT_EQ(server.hits(pathFor(selfJson(board.type))), 1);
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        // Nothing served: 404, so the refresh ends, unreachable.
        EXPECT_FALSE(board.board()->getIsUpdating());
        EXPECT_TRUE(board.board()->getIsUnreachable());
    }
}

TEST_F(RankListTest, TheRepliesFillTheBoardInTheServersOrderWithThePlayersOwnRank) {
    configure(server.url(""));
    for (const BoardCase& board : boards()) {
        SCOPED_TRACE(board.name);
        // Not sorted by score: the server's order is the rank order.
        server.serve(pathFor(topJson(board.type)),
                     {200,
                      "{\"code\":0,\"list\":[{\"name\":\"Ann\",\"uid\":\"a-1\",\"score\":40},"
                      "{\"name\":\"Bo\",\"uid\":\"b-2\",\"score\":50},"
                      "{\"name\":\"Cy\",\"uid\":\"c-3\",\"score\":7}],\"rank\":0,\"score\":0}"});
        // The list reply carries rank 0 and score 0, and this one an empty list. Each must fill
        // just its own part, or the rows or the rank of 17 would be wiped by the other.
        server.serve(pathFor(selfJson(board.type)),
                     {200, "{\"code\":0,\"list\":[],\"rank\":17,\"score\":4200}"});
        rank_test::EventCounter events({board.updatedEvent});
        board.update();
        settle();
        const RankList& filled = *board.board();
        EXPECT_FALSE(filled.getIsUpdating());
        // Fatal, because the next checks read the second row.
        ASSERT_EQ(namesOf(filled), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
        EXPECT_EQ(filled.getRankItems()[1]->getPlayerID(), "b-2");
        EXPECT_EQ(filled.getRankItems()[1]->getPlayerScore(), 50);
        EXPECT_EQ(filled.getMyRank(), 17);
        EXPECT_EQ(filled.get_myScore(), 4200);
        EXPECT_EQ(events.counts[board.updatedEvent], 2) << "once for the list, once for the own entry";
    }
}

TEST_F(RankListTest, ABoardShowsAtMostTheFirstHundredRows) {
    for (const BoardCase& board : boards()) {
        board.updateCallBack(listReply(150));
        const auto rows = board.board()->getRankItems();
        ASSERT_EQ(rows.size(), rank_reply::kMaxRows) << board.name;
        // Rows are numbered from 0, so "player 99" as the last one shows that the first hundred
        // were kept and the tail was cut.
        EXPECT_EQ(rows.back()->getPlayerName(), "player 99");
        // The log gives the number received, not the number shown.
        EXPECT_TRUE(log.contains(board.topTag + "\": 150 rows"));
    }
}

TEST_F(RankListTest, AReplyThatFailsLeavesTheBoardAsItWas) {
    struct Case {
        const char* reply;
        const char* reason;
    };
    // Failures from the outside in: the text, the top-level type, the code, the list, then single
    // rows counted from 0. One bad row refuses the whole reply, even after a good one. A score in
    // quotes is not converted, and 3000000000 does not fit a 32-bit int.
    const Case cases[] = {
        {"<html>gateway</html>", "not JSON"},
        {"", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {"{\"list\":[]}", "no integer \"code\""},
        {"{\"code\":2,\"list\":[]}", "code 2"},
        {"{\"code\":0}", "no array \"list\""},
        {"{\"code\":0,\"list\":[{\"name\":\"x\",\"uid\":\"y\",\"score\":\"12\"}]}", "row 0"},
        {"{\"code\":0,\"list\":[{\"name\":\"x\",\"uid\":\"y\",\"score\":1},7]}", "row 1"},
        {"{\"code\":0,\"list\":[{\"name\":\"x\",\"uid\":\"y\",\"score\":3000000000}]}", "row 0"},
    };
    for (const BoardCase& board : boards()) {
        board.updateCallBack(listReply(3));
        board.board()->getRankItems();
        const auto before = board.board()->getRankItems();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(board.name) + ": " + c.reply);
            rank_test::EventCounter events({board.updatedEvent});
            log.clear();
            board.update();  // no settings: only the updating state
            board.updateCallBack(c.reply);
            EXPECT_EQ(board.board()->getRankItems(), before);
            // The refresh is over and says why, instead of waiting for ever.
            EXPECT_FALSE(board.board()->getIsUpdating());
            EXPECT_TRUE(board.board()->getIsUnreachable());
            // The event is sent for a failed reply too, so a listener learns that the refresh has
            // ended.
            EXPECT_EQ(events.counts[board.updatedEvent], 1);
            EXPECT_TRUE(log.contains("rank reply \"" + board.topTag + "\" failed: " + c.reason));
        }
    }
}

TEST_F(RankListTest, AFailedOwnEntryReplyKeepsTheRank) {
    configure(server.url(""));
    const BoardCase& board = boards().front();
    // The own entry needs no "list" field. The top list is not served in this test, so its request
    // fails without touching the rank.
    server.serve(pathFor(selfJson(board.type)), {200, "{\"code\":0,\"rank\":3,\"score\":99}"});
    board.update();
    settle();
    ASSERT_EQ(board.board()->getMyRank(), 3);
    // An error code, a rank in quotes and a text that is not JSON. The first two carry rank 1 and
    // score 1, so a value taken over by mistake would differ from 3 and 99.
    for (const char* reply :
         {"{\"code\":1,\"rank\":1,\"score\":1}", "{\"code\":0,\"rank\":\"1\",\"score\":1}", "nope"}) {
        // The request text is the same each time, so the new reply takes the place of the earlier
        // one on that path.
        server.serve(pathFor(selfJson(board.type)), {200, reply});
        board.update();
        settle();
        EXPECT_EQ(board.board()->getMyRank(), 3) << reply;
        EXPECT_EQ(board.board()->get_myScore(), 99) << reply;
        EXPECT_TRUE(log.contains("rank reply \"" + board.selfTag + "\" failed")) << reply;
    }
}

TEST_F(RankListTest, ANetworkFailureLeavesTheBoardAsItWas) {
    for (const BoardCase& board : boards()) {
        board.updateCallBack(listReply(3));
        // Taken after the three rows are in, so a failure that cleared the board would show as a
        // difference.
        const auto before = board.board()->getRankItems();
        struct Case {
            const char* name;
            std::function<void()> prepare;
        };
        // In the first case neither request finds a server. In the second the server is there, but
        // fails the next list request with status 500.
        const Case cases[] = {
            {"refused", [] { configure(LoopbackHttpServer::unreachableUrl()); }},
            {"status 500",
             [&] {
                 configure(server.url(""));
                 server.failNext(pathFor(topJson(board.type)), 1, LoopbackHttpServer::Failure::Status500);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(board.name) + ": " + c.name);
            c.prepare();
            log.clear();
            board.update();
            settle();
            EXPECT_EQ(board.board()->getRankItems(), before);
            EXPECT_FALSE(board.board()->getIsUpdating());
            EXPECT_TRUE(board.board()->getIsUnreachable());
            // With status 500 for the list, the second failure is the own entry, which was not
            // served and gets 404.
            EXPECT_EQ(log.count("response failed"), 2u) << "the list and the own entry";
        }
    }
}

TEST_F(RankListTest, AFailedRefreshIsTriedAgainByTheNextUpdate) {
    configure(LoopbackHttpServer::unreachableUrl());
    const BoardCase& board = boards().front();
    board.update();
    settle();
    ASSERT_TRUE(board.board()->getIsUnreachable());
    // The new settings take effect with the next update(), with no need to create the board again.
    configure(server.url(""));
    server.serve(pathFor(topJson(board.type)), {200, listReply(2)});
    board.update();
    EXPECT_TRUE(board.board()->getIsUpdating());
    // A new refresh clears the earlier failure at once, before its replies are in.
    EXPECT_FALSE(board.board()->getIsUnreachable());
    settle();
    EXPECT_FALSE(board.board()->getIsUpdating());
    // The own entry is not served here and fails, yet the board counts as reached: the list reply
    // decides.
    EXPECT_FALSE(board.board()->getIsUnreachable());
    EXPECT_EQ(board.board()->getRankItems().size(), 2u);
}

TEST_F(RankListTest, ASecondUpdateHandlesEachReplyOnce) {
    for (const BoardCase& board : boards()) {
        rank_test::EventCounter events({board.updatedEvent});
        board.update();
        // Without settings nothing is sent, so both calls just prepare the board for replies. The
        // second must not add another listener for the same tag.
        board.update();
        // Stands in for the network reply. One event on the board shows that the reply was handled
        // once, where two listeners would have given 2.
        RapidEventManager::getInstance()->sendEvent(RapidEvent::create(board.topTag, listReply(2)));
        EXPECT_EQ(events.counts[board.updatedEvent], 1) << board.name;
    }
}

TEST_F(RankListTest, UploadsGoToGameServicesAndToTheServer) {
    configure(server.url(""));
    for (const BoardCase& board : boards()) {
        SCOPED_TRACE(board.name);
        // The upload adds the player's name and score to the fields. As with the refresh requests,
        // the text must match exactly for the path to be found.
        const std::string json = std::string("{\"regionId\":\"") + kGameId + "\",\"uid\":\"" + kUid +
                                 "\",\"name\":\"Digger\",\"score\":" + std::to_string(board.uploadedScore) +
                                 ",\"type\":" + std::to_string(board.type) + "}";
        server.serve(pathFor(json), {200, "{\"code\":0}"});
        commands.clear();
        log.clear();
        board.uploadData();
        // Game services get the score through a separate command, which does not depend on the
        // server's answer.
        EXPECT_EQ(argumentsOf("reportScore"), std::vector<std::string>{board.reportScore});
        EXPECT_EQ(argumentsOf("encryptDES&Base64"), std::vector<std::string>{std::string(kKey) + "#" + json});
        settle();
        EXPECT_EQ(server.hits(pathFor(json)), 1);
        EXPECT_FALSE(log.contains("failed"));

        // The same upload again, now refused by the server. The HTTP request succeeds, so the
        // failure comes from the code in the reply and is logged under the upload tag.
        server.serve(pathFor(json), {200, "{\"code\":4}"});
        board.uploadData();
        settle();
        EXPECT_TRUE(log.contains("rank reply \"" + board.uploadTag + "\" failed: code 4"));
    }
}

TEST_F(RankListTest, WithoutUsableSettingsNothingIsSentAndTheKeyStaysOutOfTheLog) {
    struct Case {
        const char* name;
        std::function<void()> configureIt;
        const char* logged;
    };
    // The cipher key must have exactly 8 characters, so one too short and one too long are tried.
    // Both begin with the same text, which the log search at the end of the loop looks for.
    const Case cases[] = {
        {"no document", [] {}, "has no string \"baseUrl\""},
        {"short key", [this] { configure(server.url(""), "s3cr3t7"); },
         "needs a \"cipherKey\" of 8 characters (it has 7)"},
        {"long key", [this] { configure(server.url(""), "s3cr3t789"); }, "(it has 9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the settings of the case before, so the first case really has none and the others
        // load their own.
        JsonManager::getInstance()->unloadJson(rank_request::kSettingsFile);
        c.configureIt();
        commands.clear();
        log.clear();
        DepthRank::getInstance()->update();
        DepthRank::getInstance()->uploadData();
        // update() marks the board as updating before it finds that it cannot send; with no
        // request there is no reply to end that state.
        EXPECT_TRUE(DepthRank::getInstance()->getIsUpdating());
        // Unusable settings stop the request before the cipher command, so the key is not passed
        // on either.
        EXPECT_TRUE(argumentsOf("encryptDES&Base64").empty());
        EXPECT_EQ(argumentsOf("reportScore"), std::vector<std::string>{"DigDepth#12"})
            << "game services still hear";
        EXPECT_EQ(engine::HttpClient::getInstance()->getPendingRequestCount(), 0u);
        EXPECT_TRUE(log.contains(c.logged));
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
}

}  // namespace

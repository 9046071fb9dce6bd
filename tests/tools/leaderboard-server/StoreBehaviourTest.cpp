// The leaderboard service's behaviour on every store: SQLite, one redis-server and a Redis
// Cluster of three masters, the Redis ones started by this suite on free loopback ports, each
// asked both ways: waiting for the store, and through a session on an event loop as the HTTP
// front asks it. A missing redis-server fails the suite: the production store is never
// silently left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "tests/tools/leaderboard-server/LoopTurner.h"
#include "tests/tools/leaderboard-server/RedisProcesses.h"
#include "tests/tools/leaderboard-server/RedisServers.h"
#include "tests/tools/leaderboard-server/ServiceRequests.h"
#include "tools/leaderboard-server/RedisScoreStore.h"
#include "tools/leaderboard-server/StoreFactory.h"

namespace {

using namespace leaderboard;
using namespace leaderboard::testing;

constexpr int kDepth = 5;
constexpr int kClicks = 6;
constexpr int kMapLength = 29016;

enum class Kind { Sqlite, Redis, Cluster };

// A store, and whether the test asks it through an event loop's session.
struct Way {
    Kind kind;
    bool looped;
};

std::string nameOf(const Way& way) {
    const char* names[] = {"Sqlite", "Redis", "Cluster"};
    return std::string(names[static_cast<int>(way.kind)]) + (way.looped ? "ThroughALoop" : "");
}

class StoreBehaviour : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Boards of this test only, so the shared Redis needs no flushing between tests.
        region = std::string("t-") + info->name();
        std::replace(region.begin(), region.end(), '/', '-');
        store = open();
        ASSERT_TRUE(store);
        rules.maxDepth = kMapLength;
        service = std::make_unique<LeaderboardService>(keyOf(kTestKey), *store, rules);
        if (GetParam().looped) session = store->sessionOn(turner.loop);
    }

    // Another connection to the same store: what a second server process would have.
    std::unique_ptr<ScoreStore> open() {
        const RedisServers& redis = *RedisServers::instance;
        switch (GetParam().kind) {
            case Kind::Sqlite:
                if (!sqliteFile) {
                    sqliteFile = std::make_shared<std::string>(
                        (std::filesystem::temp_directory_path() / ("quarrow-behaviour-" + region + ".sqlite"))
                            .string());
                    for (const char* suffix : {"", "-wal", "-shm"})
                        std::filesystem::remove(*sqliteFile + suffix);
                }
                return openScoreStore("sqlite:" + *sqliteFile);
            case Kind::Redis:
                if (!redis.single) ADD_FAILURE() << "no redis-server: " << redis.failure;
                return redis.single ? openScoreStore(redis.single->storeSetting()) : nullptr;
            case Kind::Cluster:
                if (!redis.cluster) ADD_FAILURE() << "no Redis Cluster: " << redis.failure;
                return redis.cluster ? openScoreStore(redis.cluster->storeSetting()) : nullptr;
        }
        return nullptr;
    }
    void TearDown() override {
        session.reset();
        service.reset();
        store.reset();
        if (sqliteFile)
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(*sqliteFile + suffix);
    }

    // The service's answer, as the way under test asks: waiting, or through the loop (the
    // fixture's own service through its session, any other through a session for the request).
    Answer ask(LeaderboardService& by, const std::string& request) {
        if (!GetParam().looped) return by.handle(request);
        std::unique_ptr<ScoreSession> own;
        ScoreSession* through = session.get();
        if (&by != service.get()) {
            own = by.sessionOn(turner.loop);
            through = own.get();
        }
        const auto answer = turner.answerOf<Answer>([&](auto done) { by.handle(request, *through, done); });
        EXPECT_TRUE(answer) << "no answer through the loop";
        return answer.value_or(Answer{0, "{}"});
    }
    // The store's own calls, the same two ways.
    StoreAnswer viaSession(const std::function<void(ScoreSession::Done)>& ask) {
        const auto answer = turner.answerOf<StoreAnswer>(ask);
        EXPECT_TRUE(answer) << "no answer through the loop";
        EXPECT_EQ(answer ? answer->error : "", "");
        return answer.value_or(StoreAnswer{});
    }
    Standing submit(const BoardKey& board, const ScoreRow& row) {
        if (!GetParam().looped) return store->submit(board, row);
        return viaSession([&](auto done) { session->submit(board, row, done); })
            .standing.value_or(Standing{});
    }
    std::optional<Standing> standingIn(const BoardKey& board, const std::string& uid) {
        if (!GetParam().looped) return store->standing(board, uid);
        return viaSession([&](auto done) { session->standing(board, uid, done); }).standing;
    }
    std::vector<ScoreRow> topOf(const BoardKey& board, int count) {
        if (!GetParam().looped) return store->top(board, count);
        return viaSession([&](auto done) { session->topAndStanding(board, count, "", done); }).rows;
    }

    Answer upload(const std::string& uid, const std::string& name, long long score, int type = kDepth) {
        return ask(*service, info(uploadJson(region, uid, name, score, type)));
    }
    // "name=score " per row, best first.
    std::string top(int type = kDepth, LeaderboardService* by = nullptr) {
        const Answer answer = ask(by ? *by : *service, info(topJson(region, "", 100, type)));
        EXPECT_EQ(answer.status, 200) << answer.body;
        std::string rows;
        const auto reply = parsed(answer.body);
        for (const auto& row : reply["list"].GetArray())
            rows += std::string(row["name"].GetString()) + "=" + std::to_string(row["score"].GetInt()) + " ";
        return rows;
    }
    std::vector<std::string> listedIds(LeaderboardService& by) {
        const auto reply = parsed(ask(by, info(topJson(region, "", 100, kDepth))).body);
        std::vector<std::string> ids;
        for (const auto& row : reply["list"].GetArray()) ids.emplace_back(row["uid"].GetString());
        return ids;
    }
    std::pair<int, int> standingOf(const std::string& uid, int type = kDepth) {
        const auto reply = parsed(ask(*service, info(standingJson(region, uid, type))).body);
        EXPECT_EQ(reply["code"].GetInt(), 0);
        return {reply["rank"].GetInt(), reply["score"].GetInt()};
    }

    std::string region;
    std::shared_ptr<std::string> sqliteFile;
    ServiceRules rules;
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<LeaderboardService> service;
    // Before the session: a session goes before its loop.
    LoopTurner turner;
    std::unique_ptr<ScoreSession> session;
};

TEST_P(StoreBehaviour, KeepsTheBestScorePerPlayerAndBoardAndRanksWhoGotThereFirstHigher) {
    upload("a", "Ann", 30);
    upload("b", "Bo", 50);
    upload("c", "Cy", 30);
    upload("a", "Ann", 10);    // worse: kept at 30
    upload("b", "Bobby", 20);  // worse, but the player's new name counts
    upload("d", "Di", 29, kClicks);
    EXPECT_EQ(top(), "Bobby=50 Ann=30 Cy=30 ");
    EXPECT_EQ(standingOf("a"), std::make_pair(2, 30));
    EXPECT_EQ(standingOf("c"), std::make_pair(3, 30)) << "Ann reached 30 first";
    EXPECT_EQ(standingOf("nobody"), std::make_pair(0, 0));
    EXPECT_EQ(top(kClicks), "Di=29 ");

    upload("c", "Cy", 60);
    EXPECT_EQ(top(), "Cy=60 Bobby=50 Ann=30 ");
    EXPECT_EQ(parsed(upload("a", "Ann", 31).body)["rank"].GetInt(), 3)
        << "an upload answers the new standing";
    // Reaching a score later than another ranks below, also after moving up.
    upload("e", "Ed", 60);
    EXPECT_EQ(standingOf("e"), std::make_pair(2, 60));
}

TEST_P(StoreBehaviour, StandingsMatchAPlainSortOverManyTiesAndTheWholeScoreRange) {
    // Scores cluster in a few values (ties everywhere) and reach the ends of the int range, where
    // a store's ordering tricks would break first.
    std::mt19937 random(20);
    const int pool[] = {0, 0, 1, 7, 7, 63, 64, 4095, 4096, 262144, 2147483646, 2147483647};
    struct Best {
        int score = -1;
        int order = 0;
    };
    std::map<std::string, Best> reference;
    int improvements = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string uid = "u" + std::to_string(random() % 70);
        const int score = pool[random() % std::size(pool)];
        submit({region, kDepth}, {uid, "N" + uid, score});
        Best& best = reference[uid];
        if (score > best.score) best = {score, ++improvements};
    }
    std::vector<std::pair<std::string, Best>> ordered(reference.begin(), reference.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.second.score != b.second.score ? a.second.score > b.second.score
                                                : a.second.order < b.second.order;
    });
    const auto listed = topOf({region, kDepth}, 100);
    ASSERT_EQ(listed.size(), std::min<std::size_t>(100, ordered.size()));
    for (std::size_t rank = 0; rank < ordered.size(); ++rank) {
        SCOPED_TRACE(ordered[rank].first);
        const auto standing = standingIn({region, kDepth}, ordered[rank].first);
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->rank, static_cast<int>(rank + 1));
        EXPECT_EQ(standing->score, ordered[rank].second.score);
        if (rank < listed.size()) {
            EXPECT_EQ(listed[rank].uid, ordered[rank].first);
        }
    }
}

TEST_P(StoreBehaviour, ImpossibleScoresAreRefusedWithACodeOfTheirOwnAndChangeNothing) {
    struct Case {
        long long score;
        int type;
        int status;
        int code;
    };
    const Case cases[] = {
        {kMapLength, kDepth, 200, 0},      // the bottom of the map
        {kMapLength + 1, kDepth, 422, 7},  // below it
        {2147483647, kDepth, 422, 7},      // the old way to the top
        {30, kClicks, 200, 0},             // a fast hand
        {31, kClicks, 422, 7},             // no hand
        {5, 4, 400, 4},                    // a board the game does not have
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " on board " + std::to_string(c.type));
        const Answer answer = upload("cheat", "Cheat", c.score, c.type);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(parsed(answer.body)["code"].GetInt(), c.code) << answer.body;
    }
    EXPECT_EQ(top(kDepth), "Cheat=29016 ");
    EXPECT_EQ(top(kClicks), "Cheat=30 ");
    EXPECT_EQ(top(4), "");
}

TEST_P(StoreBehaviour, TheListShowsStableOpaqueIdsThatCannotRenameTheListedPlayer) {
    upload("secret-uid-of-ann", "Ann", 100);
    upload("secret-uid-of-bo", "Bo", 90);
    // A second server on the same store: same rows, same ids.
    const auto otherStore = open();
    LeaderboardService other(keyOf(kTestKey), *otherStore, rules);
    const auto ids = listedIds(*service);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(listedIds(other), ids);
    EXPECT_NE(ids[0], ids[1]);
    for (const std::string& id : ids) EXPECT_EQ(id.find("secret"), std::string::npos) << id;

    // Whoever read the list uploads under Ann's listed id: that is someone else's row.
    upload(ids[0], "Mallory", 0);
    upload(ids[0], "Mallory", 95);
    EXPECT_EQ(top(kDepth, &other), "Ann=100 Mallory=95 Bo=90 ");
    // Only Ann's own uid renames Ann.
    upload("secret-uid-of-ann", "Annie", 1);
    EXPECT_EQ(top(), "Annie=100 Mallory=95 Bo=90 ");
}

TEST_P(StoreBehaviour, UploadsBeyondAPlayersRateAreRefusedWhileOthersGoOn) {
    rules.uploadsPerSecond = 0.01;
    rules.uploadBurst = 3;
    LeaderboardService limited(keyOf(kTestKey), *store, rules);
    auto statusOf = [&](const std::string& uid, int score) {
        return ask(limited, info(uploadJson(region, uid, uid, score, kDepth))).status;
    };
    EXPECT_EQ(statusOf("fast", 1), 200);
    EXPECT_EQ(statusOf("fast", 2), 200);
    EXPECT_EQ(statusOf("fast", 3), 200);
    const Answer refused = ask(limited, info(uploadJson(region, "fast", "fast", 4, kDepth)));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(parsed(refused.body)["code"].GetInt(), 8);
    EXPECT_EQ(statusOf("calm", 5), 200);
    EXPECT_EQ(top(), "calm=5 fast=3 ");
}

TEST_P(StoreBehaviour, ConcurrentUploadsFromTwoServersLoseNothingAndInterleaveNoPlayer) {
    const auto secondStore = open();
    constexpr int kThreads = 8;
    constexpr int kPlayers = 16;
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ScoreStore& by = t % 2 ? *secondStore : *store;
            for (int round = 0; round < kRounds; ++round)
                for (int p = 0; p < kPlayers; ++p)
                    by.submit({region, kDepth}, {"p" + std::to_string(p), "P" + std::to_string(p),
                                                 round * kThreads * kPlayers + t * kPlayers + p});
        });
    }
    for (auto& thread : threads) thread.join();
    const auto rows = topOf({region, kDepth}, 100);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPlayers));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int p = kPlayers - 1 - static_cast<int>(i);
        EXPECT_EQ(rows[i].uid, "p" + std::to_string(p));
        EXPECT_EQ(rows[i].score, (kRounds - 1) * kThreads * kPlayers + (kThreads - 1) * kPlayers + p);
        EXPECT_EQ(secondStore->standing({region, kDepth}, rows[i].uid)->rank, static_cast<int>(i + 1));
    }
}

TEST_P(StoreBehaviour, BoardsAreApartWhateverTheirNamesHoldAndImportsRankAsUploads) {
    const BoardKey braces{region + "{x}", kDepth};
    const BoardKey escaped{region + "%7Bx%7D", kDepth};
    submit(braces, {"u", "In braces", 5});
    submit(escaped, {"u", "Escaped", 7});
    EXPECT_EQ(topOf(braces, 10).at(0).name, "In braces");
    EXPECT_EQ(topOf(escaped, 10).at(0).name, "Escaped");
    EXPECT_EQ(topOf({region + "{x}", kClicks}, 10).size(), 0u);

    const BoardKey imported{region + "-import", kDepth};
    std::vector<ScoreRow> rows;
    for (int i = 0; i < 1500; ++i)
        rows.push_back({"i" + std::to_string(i % 1000), "Name with spaces é", i % 37});
    store->submitAll(imported, rows);
    // Player i%1000 best is the largest i%37 it got; ties by who got there first.
    const auto standing = standingIn(imported, "i36");
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->score, 36);
    EXPECT_EQ(standing->rank, 1) << "i36 reached 36 first";
    EXPECT_EQ(topOf(imported, 1).at(0).name, "Name with spaces é");
}

INSTANTIATE_TEST_SUITE_P(EveryStore, StoreBehaviour,
                         ::testing::Values(Way{Kind::Sqlite, false}, Way{Kind::Redis, false},
                                           Way{Kind::Cluster, false}, Way{Kind::Sqlite, true},
                                           Way{Kind::Redis, true}, Way{Kind::Cluster, true}),
                         [](const auto& way) { return nameOf(way.param); });

// What only a loop does: it sends the requests of one turn together, to the nodes of their
// boards, and matches each reply to its request by order.
class ThroughALoop : public StoreBehaviour {};

TEST_P(ThroughALoop, RequestsQueuedInOneTurnGoOutTogetherAndEachGetsItsOwnAnswer) {
    constexpr int kBoards = 6;
    constexpr int kPlayers = 40;
    // Boards of several games, and so (on the cluster) of several masters; on each, the
    // players' scores are 0 .. kPlayers - 1 in a scrambled order of uploads.
    std::vector<BoardKey> boards;
    for (int b = 0; b < kBoards; ++b) boards.push_back({region + "-" + std::to_string(b), kDepth});
    auto scoreOf = [](int player, int board) { return (player * 17 + board * 3) % kPlayers; };
    auto uidOf = [](int player) { return "p" + std::to_string(player); };

    std::vector<StoreAnswer> answers(kBoards * kPlayers);
    std::atomic<int> waiting{0};
    std::atomic<bool> allIn{false};
    auto keep = [&](std::size_t at) {
        ++waiting;
        return [&, at](StoreAnswer answer) {
            answers[at] = std::move(answer);
            if (--waiting == 0) allIn = true;
        };
    };
    auto turnUntilAllIn = [&] {
        turner.turnUntil(allIn, std::chrono::seconds(20));
        ASSERT_TRUE(allIn) << waiting << " requests unanswered";
        allIn = false;
    };

    for (int p = 0; p < kPlayers; ++p)
        for (int b = 0; b < kBoards; ++b)
            session->submit(boards[b], {uidOf(p), "N" + uidOf(p), scoreOf(p, b)}, keep(p * kBoards + b));
    turnUntilAllIn();
    for (int p = 0; p < kPlayers; ++p)
        for (int b = 0; b < kBoards; ++b) {
            // Uploads to one board run in the order sent: the rank counts the better ones before.
            int better = 0;
            for (int q = 0; q < p; ++q) better += scoreOf(q, b) > scoreOf(p, b);
            const StoreAnswer& answer = answers[p * kBoards + b];
            ASSERT_EQ(answer.error, "");
            ASSERT_TRUE(answer.standing);
            EXPECT_EQ(answer.standing->score, scoreOf(p, b)) << uidOf(p) << " on board " << b;
            EXPECT_EQ(answer.standing->rank, better + 1) << uidOf(p) << " on board " << b;
        }

    // Standings and top lists mixed, all in one turn again.
    for (int p = 0; p < kPlayers; ++p)
        for (int b = 0; b < kBoards; ++b) {
            if (p % 10 == 0)
                session->topAndStanding(boards[b], 3, uidOf(p), keep(p * kBoards + b));
            else
                session->standing(boards[b], uidOf(p), keep(p * kBoards + b));
        }
    turnUntilAllIn();
    for (int p = 0; p < kPlayers; ++p)
        for (int b = 0; b < kBoards; ++b) {
            const StoreAnswer& answer = answers[p * kBoards + b];
            ASSERT_TRUE(answer.standing) << answer.error;
            EXPECT_EQ(answer.standing->rank, kPlayers - scoreOf(p, b)) << uidOf(p) << " on board " << b;
            if (p % 10 != 0) continue;
            ASSERT_EQ(answer.rows.size(), 3u);
            for (int r = 0; r < 3; ++r) EXPECT_EQ(answer.rows[r].score, kPlayers - 1 - r);
        }

    // Lists asked in one turn may share a read, but never one that misses an upload asked
    // before them on the same loop.
    session->topAndStanding(boards[0], 1, "p0", keep(0));
    session->submit(boards[0], {"best", "Best", kPlayers}, keep(1));
    session->topAndStanding(boards[0], 1, "best", keep(2));
    session->topAndStanding(boards[1], 1, "best", keep(3));
    turnUntilAllIn();
    EXPECT_EQ(answers[0].rows.at(0).score, kPlayers - 1);
    EXPECT_EQ(answers[2].rows.at(0).name, "Best");
    EXPECT_EQ(answers[2].standing->rank, 1);
    EXPECT_EQ(answers[3].rows.at(0).score, kPlayers - 1) << "another board's list";
    EXPECT_FALSE(answers[3].standing);
}

INSTANTIATE_TEST_SUITE_P(EveryStore, ThroughALoop,
                         ::testing::Values(Way{Kind::Sqlite, true}, Way{Kind::Redis, true},
                                           Way{Kind::Cluster, true}),
                         [](const auto& way) { return nameOf(way.param); });

TEST(ClusterStore, BoardsSpreadOverTheMastersAndRedirectsAreFollowed) {
    const RedisServers& redis = *RedisServers::instance;
    ASSERT_TRUE(redis.cluster) << redis.failure;
    // Boards of different games land in different slots, and so on different masters.
    std::set<int> slots;
    for (int game = 0; game < 30; ++game)
        slots.insert(
            redisSlotOf(RedisScoreStore::boardTag({"game-" + std::to_string(game), kDepth}) + ":rank") /
            (RedisCluster::kSlots / 3 + 1));
    EXPECT_EQ(slots.size(), 3u);
    // A client that starts from any node, with a wrong guess of the slot map, still finds the keys.
    for (int port : redis.cluster->ports()) {
        RedisScoreStore fromHere("127.0.0.1", port);
        fromHere.submit({"spread", kDepth}, {"u", "U", 3});
        EXPECT_EQ(fromHere.standing({"spread", kDepth}, "u")->score, 3);
    }
    RedisCluster client("127.0.0.1", redis.cluster->ports().front(), {});
    EXPECT_TRUE(client.isCluster());
    // Written by one node's client, read through all: MOVED answers were followed.
    const auto reply = client.run("{spread:5}", {"ZCARD", "lb:{spread:5}:rank"});
    ASSERT_EQ(reply->type, REDIS_REPLY_INTEGER);
    EXPECT_EQ(reply->integer, 1);
}

// One command to one node, past the cluster client: how the test moves a slot.
std::string onNode(int port, const std::vector<std::string>& command) {
    redisContext* context = redisConnect("127.0.0.1", port);
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& argument : command) {
        argv.push_back(argument.c_str());
        lengths.push_back(argument.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    std::string text;
    if (reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS ||
                  reply->type == REDIS_REPLY_ERROR))
        text.assign(reply->str, reply->len);
    if (reply) freeReplyObject(reply);
    redisFree(context);
    return text;
}

TEST(ClusterStore, ABoardMovingToAnotherMasterStaysReadableAndWritableThroughAskAndMoved) {
    const RedisServers& redis = *RedisServers::instance;
    ASSERT_TRUE(redis.cluster) << redis.failure;
    RedisScoreStore store("127.0.0.1", redis.cluster->ports().front());
    // A loop's session follows the same redirects without waiting.
    LoopTurner turner;
    const auto session = store.sessionOn(turner.loop);
    auto looped = [&](auto ask) {
        const auto answer = turner.answerOf<StoreAnswer>(ask);
        EXPECT_TRUE(answer && answer->error.empty()) << (answer ? answer->error : "no answer");
        return answer.value_or(StoreAnswer{});
    };
    const BoardKey board{"moving", kDepth};
    store.submit(board, {"a", "Ann", 10});
    store.submit(board, {"b", "Bo", 20});

    const std::string tag = RedisScoreStore::boardTag(board);
    const std::string slot = std::to_string(redisSlotOf(tag));
    // The owner is the node that does not redirect a read of the board.
    int from = 0;
    for (int port : redis.cluster->ports())
        if (onNode(port, {"TYPE", tag + ":rank"}) == "zset") from = port;
    ASSERT_NE(from, 0);
    const int to = from == redis.cluster->ports()[0] ? redis.cluster->ports()[1] : redis.cluster->ports()[0];
    const std::string fromId = onNode(from, {"CLUSTER", "MYID"});
    const std::string toId = onNode(to, {"CLUSTER", "MYID"});

    // Mid-migration: the keys are on the new master, the old one answers ASK.
    ASSERT_EQ(onNode(to, {"CLUSTER", "SETSLOT", slot, "IMPORTING", fromId}), "OK");
    ASSERT_EQ(onNode(from, {"CLUSTER", "SETSLOT", slot, "MIGRATING", toId}), "OK");
    ASSERT_EQ(onNode(from, {"MIGRATE", "127.0.0.1", std::to_string(to), "", "0", "5000", "KEYS",
                            tag + ":rank", tag + ":players", tag + ":reached"}),
              "OK");
    EXPECT_EQ(store.standing(board, "b")->rank, 1);
    EXPECT_EQ(store.submit(board, {"c", "Cy", 30}).rank, 1);
    EXPECT_EQ(store.top(board, 10).size(), 3u);
    EXPECT_EQ(looped([&](auto done) { session->standing(board, "b", done); }).standing->rank, 2);
    EXPECT_EQ(looped([&](auto done) { session->submit(board, {"d", "Di", 5}, done); }).standing->rank, 4);

    // Done: every master learns the new owner, and the old one answers MOVED.
    for (int port : redis.cluster->ports()) onNode(port, {"CLUSTER", "SETSLOT", slot, "NODE", toId});
    EXPECT_EQ(store.standing(board, "a")->rank, 3);
    EXPECT_EQ(store.submit(board, {"a", "Ann", 40}).rank, 1);
    EXPECT_EQ(onNode(to, {"TYPE", tag + ":rank"}), "zset");
    EXPECT_EQ(looped([&](auto done) { session->submit(board, {"d", "Di", 50}, done); }).standing->rank, 1);
    EXPECT_EQ(looped([&](auto done) { session->topAndStanding(board, 10, "a", done); }).rows.size(), 4u);
}

TEST(StoreFailures, AStoreThatCannotBeReachedIsAClearErrorAndAFailingOneA500) {
    EXPECT_THROW(openScoreStore("sqlite:/nonexistent-folder/x.sqlite"), StoreError);
    EXPECT_THROW(openScoreStore("redis://127.0.0.1:1"), StoreError);
    EXPECT_THROW(openScoreStore("redis://127.0.0.1"), StoreError);
    EXPECT_THROW(openScoreStore("postgres://x"), StoreError);

    // The store goes away under a running service: the player gets a 500, not a crash; when it
    // is back, so is the service, although every pooled connection died with the old server.
    auto redis = RedisProcesses::single();
    auto store = openScoreStore(redis->storeSetting());
    ServiceRules rules;
    LeaderboardService service(keyOf(kTestKey), *store, rules);
    // Many threads at once leave many connections in the pool.
    std::vector<std::thread> many;
    std::atomic<int> ready{0};
    for (int t = 0; t < 16; ++t)
        many.emplace_back([&, t] {
            ++ready;
            while (ready < 16) std::this_thread::yield();
            for (int i = 0; i < 100; ++i) store->submit({"g", kDepth}, {"t" + std::to_string(t), "T", i});
        });
    for (auto& thread : many) thread.join();
    EXPECT_EQ(service.handle(info(uploadJson("g", "u", "U", 1, kDepth))).status, 200);
    redis->restart(0);
    EXPECT_EQ(service.handle(info(uploadJson("g", "u", "U", 2, kDepth))).status, 200) << "Redis is back";
    EXPECT_EQ(store->standing({"g", kDepth}, "u")->score, 2);
    redis.reset();
    const Answer answer = service.handle(info(uploadJson("g", "u", "U", 3, kDepth)));
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(parsed(answer.body)["code"].GetInt(), 9);
}

TEST(StoreFailures, ALoopsSessionRidesOutARestartAndAnswersSoonWhenRedisHangsOrIsGone) {
    using namespace std::chrono_literals;
    auto redis = RedisProcesses::single();
    RedisOptions quick;
    quick.connectTimeout = 300ms;
    quick.commandTimeout = 300ms;
    RedisScoreStore store("127.0.0.1", redis->ports().front(), quick);
    LeaderboardService service(keyOf(kTestKey), store, ServiceRules{});
    LoopTurner turner;
    const auto session = store.sessionOn(turner.loop);
    auto uploadStatus = [&](int score) {
        const auto answer = turner.answerOf<Answer>([&](auto done) {
            service.handle(info(uploadJson("g", "u", "U", score, kDepth)), *session, done);
        });
        return answer ? answer->status : 0;
    };
    EXPECT_EQ(uploadStatus(1), 200);
    // The loop's connection died with the server, and the new one has never seen the scripts.
    redis->restart(0);
    EXPECT_EQ(uploadStatus(2), 200) << "Redis is back";
    EXPECT_EQ(store.standing({"g", kDepth}, "u")->score, 2);

    redis->suspend(0);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(uploadStatus(3), 500);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s) << "a hung Redis costs the command timeout";
    redis->resume(0);
    EXPECT_EQ(uploadStatus(4), 200) << "Redis answers again";

    redis.reset();
    EXPECT_EQ(uploadStatus(5), 500);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // hiredis writes with write(): a Redis that goes away must be an error, not the end.
    std::signal(SIGPIPE, SIG_IGN);
    RedisServers::instance = new RedisServers();
    ::testing::AddGlobalTestEnvironment(RedisServers::instance);
    return RUN_ALL_TESTS();
}

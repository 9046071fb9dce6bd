// An event loop's session of the Redis store: the same commands as the blocking calls, sent
// through the loop's own client, so that a loop's requests share its writes to Redis and the
// loop never waits for a reply.
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tools/leaderboard-server/RedisLoopClient.h"
#include "tools/leaderboard-server/RedisScoreStore.h"
#include "tools/leaderboard-server/ScoreSession.h"

namespace leaderboard {
namespace {

// Reads `reply` into `answer` with `read`, or says why there is nothing to read.
template <typename Read>
void take(StoreAnswer& answer, const RedisReply& reply, const std::string& error, Read read) {
    if (!answer.error.empty()) return;
    if (!reply) {
        answer.error = "redis: " + error;
        return;
    }
    try {
        read(*reply);
    } catch (const std::exception& failure) {
        answer.error = failure.what();
    }
}

// A reply handler that answers `done` with what `read(answer, reply)` takes from the reply.
template <typename Read>
auto answering(ScoreSession::Done done, Read read) {
    return [done = std::move(done), read](RedisReply reply, const std::string& error) {
        StoreAnswer answer;
        take(answer, reply, error, [&](const redisReply& got) { read(answer, got); });
        done(std::move(answer));
    };
}

}  // namespace

class RedisScoreStore::Session : public ScoreSession {
public:
    Session(EventLoop& loop, RedisScoreStore& store)
        : _loop(loop), _client(loop, store._redis), _store(store) {
        _loop.everyTurn(this, [this](EventLoop::Clock::time_point) { _topsThisTurn.clear(); });
    }
    ~Session() override { _loop.release(this); }

    void submit(const BoardKey& board, const ScoreRow& row, Done done) override {
        const RedisBoard at(board);
        // A list asked after this upload must read after it too.
        _topsThisTurn.erase(at.tag());
        _client.send(
            at.slot(), at.uploadCommand(_store._upload, row),
            answering(std::move(done), [](StoreAnswer& answer,
                                          const redisReply& got) { answer.standing = redisStandingOf(got); }),
            _store._upload.body);
    }

    void standing(const BoardKey& board, const std::string& uid, Done done) override {
        const RedisBoard at(board);
        _client.send(at.slot(), at.standingCommand(_store._standing, uid),
                     answering(std::move(done),
                               [](StoreAnswer& answer, const redisReply& got) {
                                   answer.standing = redisMaybeStandingOf(got);
                               }),
                     _store._standing.body);
    }

    void topAndStanding(const BoardKey& board, int count, const std::string& uid, Done done) override {
        auto both = std::make_shared<Both>();
        both->done = std::move(done);
        const RedisBoard at(board);
        // Top lists of one board asked in one turn, with no upload to it between them, share one
        // read: each was asked before it goes out, and it sees every upload asked before them.
        auto& sharing = _topsThisTurn[at.tag()][count];
        if (!sharing) {
            sharing = std::make_shared<std::vector<std::shared_ptr<Both>>>();
            _client.send(
                at.slot(), at.topCommand(count), [sharing](RedisReply reply, const std::string& error) {
                    StoreAnswer read;
                    take(read, reply, error, [&](const redisReply& got) { read.rows = redisRowsOf(got); });
                    for (const auto& waiting : *sharing) {
                        if (waiting->answer.error.empty()) {
                            waiting->answer.error = read.error;
                            waiting->answer.rows = read.rows;
                        }
                        waiting->settle();
                    }
                });
        }
        sharing->push_back(both);
        _client.send(
            at.slot(), at.standingCommand(_store._standing, uid),
            [both](RedisReply reply, const std::string& error) {
                take(both->answer, reply, error,
                     [&](const redisReply& got) { both->answer.standing = redisMaybeStandingOf(got); });
                both->settle();
            },
            _store._standing.body);
    }

private:
    // A list request's answer: whole when both the rows and the standing are in.
    struct Both {
        StoreAnswer answer;
        int waiting = 2;
        Done done;
        void settle() {
            if (--waiting == 0) done(std::move(answer));
        }
    };

    EventLoop& _loop;
    RedisLoopClient _client;
    const RedisScoreStore& _store;
    // The top-list reads queued this turn, by board tag and length, with who waits for each.
    using Sharing = std::shared_ptr<std::vector<std::shared_ptr<Both>>>;
    std::unordered_map<std::string, std::unordered_map<int, Sharing>> _topsThisTurn;
};

std::unique_ptr<ScoreSession> RedisScoreStore::sessionOn(EventLoop& loop) {
    return std::make_unique<Session>(loop, *this);
}

}  // namespace leaderboard

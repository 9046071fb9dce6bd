// The shared score store: Redis sorted sets, on one server or on a Redis Cluster. Every board
// lives under one hash tag, so its keys share a cluster slot (an upload's script may touch them
// all) while different boards spread over the cluster. Servers keep nothing of their own, so
// any number of them can share one Redis. The calls here wait for Redis; each event loop asks
// through a session of its own (sessionOn), which pipelines and never waits.
#pragma once

#include <functional>
#include <string>

#include "tools/leaderboard-server/RedisBoard.h"
#include "tools/leaderboard-server/RedisCluster.h"
#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {

class RedisScoreStore : public ScoreStore {
public:
    // Throws StoreError when Redis cannot be reached.
    RedisScoreStore(const std::string& host, int port, const RedisOptions& options = {});

    Standing submit(const BoardKey& board, const ScoreRow& row) override;
    void submitAll(const BoardKey& board, const std::vector<ScoreRow>& rows) override;
    std::vector<ScoreRow> top(const BoardKey& board, int count) override;
    std::optional<Standing> standing(const BoardKey& board, const std::string& uid) override;
    std::pair<std::vector<ScoreRow>, std::optional<Standing>> topAndStanding(const BoardKey& board, int count,
                                                                             const std::string& uid) override;
    std::string sharedSecret(const std::string& fresh) override;
    std::unique_ptr<ScoreSession> sessionOn(EventLoop& loop) override;

    // The common part of a board's keys, with its hash tag: "lb:{<regionId>:<type>}".
    static std::string boardTag(const BoardKey& board) { return RedisBoard::tagOf(board); }

private:
    class Session;

    // The reply of a script's command (`command(true)`, by digest); a node that has not seen the
    // script yet is taught it by its text (`command(false)`).
    RedisReply evaluate(const RedisBoard& board, const std::function<std::string(bool bySha)>& command);
    void load(RedisScript& script);

    RedisCluster _redis;
    RedisScript _upload;
    RedisScript _standing;
};

}  // namespace leaderboard

// The shared score store: Redis sorted sets, on one server or on a Redis Cluster. Every board
// lives under one hash tag, so its keys share a cluster slot (an upload's script may touch them
// all) while different boards spread over the cluster. Servers keep nothing of their own, so
// any number of them can share one Redis.
#pragma once

#include <string>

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

    // The common part of a board's keys, with its hash tag: "lb:{<regionId>:<type>}".
    static std::string boardTag(const BoardKey& board);

private:
    struct Script {
        const char* body;
        std::string sha;
    };

    RedisReply evaluate(Script& script, const BoardKey& board, const std::vector<std::string>& arguments);
    std::vector<std::string> evalCommand(const Script& script, const BoardKey& board,
                                         const std::vector<std::string>& arguments, bool bySha) const;
    void load(Script& script);
    std::vector<std::string> topCommand(const BoardKey& board, int count) const;

    RedisCluster _redis;
    Script _upload;
    Script _standing;
};

}  // namespace leaderboard

// A board in Redis: its keys, the scripts and commands that read and change it, and what their
// replies mean. Shared by the blocking store and every event loop's session, which send the
// same commands, each in its own way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/leaderboard-server/RedisProtocol.h"
#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {

struct RedisScript {
    const char* body;
    // Its SHA1 digest, from SCRIPT LOAD.
    std::string sha;
};

// The upload and the standing (see RedisBoard.cpp for the key layout they keep).
RedisScript redisUploadScript();
RedisScript redisStandingScript();

class RedisBoard {
public:
    explicit RedisBoard(const BoardKey& board);

    // The common part of a board's keys, with its hash tag: "lb:{<regionId>:<type>}".
    static std::string tagOf(const BoardKey& board);

    const std::string& tag() const { return _tag; }
    int slot() const { return _slot; }

    // Formatted commands (appendRedisCommand); EVALSHA, or EVAL of the script's text when
    // `bySha` is false (a node that has not seen the script yet).
    std::string uploadCommand(const RedisScript& upload, const ScoreRow& row, bool bySha = true) const;
    std::string standingCommand(const RedisScript& standing, const std::string& uid, bool bySha = true) const;
    std::string topCommand(int count) const;

private:
    std::string scriptCommand(const RedisScript& script, bool bySha,
                              std::initializer_list<std::string_view> arguments) const;

    std::string _tag;
    int _slot;
};

// The replies of those commands; a reply of another form throws StoreError.
Standing redisStandingOf(const redisReply& reply);
std::optional<Standing> redisMaybeStandingOf(const redisReply& reply);
std::vector<ScoreRow> redisRowsOf(const redisReply& reply);

}  // namespace leaderboard

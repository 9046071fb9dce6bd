/*
 * Blocking reads and writes of the boards in Redis: a call builds its board's commands, sends them
 * to the board's slot and parses the replies. The constructor loads the scripts, which then run by
 * digest. When a node answers NOSCRIPT, the single calls resend the script's text through
 * evaluate, and the batched and paired calls fall back on those single calls.
 */
#include "tools/leaderboard-server/RedisScoreStore.h"

namespace leaderboard {
namespace {

// Outside every board's slot; one key for the whole store.
constexpr const char* kSecretKey = "lb:secret";

// Uploads sent in one round trip by submitAll.
constexpr std::size_t kPipelineDepth = 512;

void expectNoError(const redisReply& reply) {
    if (reply.type == REDIS_REPLY_ERROR) throw StoreError("redis: " + std::string(reply.str, reply.len));
}

}  // namespace

RedisScoreStore::RedisScoreStore(const std::string& host, int port, const RedisOptions& options)
    : _redis(host, port, options), _upload(redisUploadScript()), _standing(redisStandingScript()) {
    // Pointers, so that load fills in the digests of the members themselves, not of copies.
    for (RedisScript* script : {&_upload, &_standing}) load(*script);
}

void RedisScoreStore::load(RedisScript& script) {
    const RedisReply reply = _redis.runEverywhere({"SCRIPT", "LOAD", script.body});
    // The error check comes first, so that Redis's own message is what gets reported.
    expectNoError(*reply);
    if (reply->type != REDIS_REPLY_STRING) throw StoreError("redis: SCRIPT LOAD answered no digest");
    script.sha.assign(reply->str, reply->len);
}

RedisReply RedisScoreStore::evaluate(const RedisBoard& board,
                                     const std::function<std::string(bool bySha)>& command) {
    RedisReply reply = std::move(_redis.send(board.slot(), {command(true)}).front());
    // A node that restarted or joined later has not seen the script yet; EVAL teaches it.
    if (isRedisError(*reply, "NOSCRIPT"))
        reply = std::move(_redis.send(board.slot(), {command(false)}).front());
    return reply;
}

Standing RedisScoreStore::submit(const BoardKey& board, const ScoreRow& row) {
    const RedisBoard at(board);
    return redisStandingOf(*evaluate(at, [&](bool bySha) { return at.uploadCommand(_upload, row, bySha); }));
}

void RedisScoreStore::submitAll(const BoardKey& board, const std::vector<ScoreRow>& rows) {
    const RedisBoard at(board);
    for (std::size_t first = 0; first < rows.size(); first += kPipelineDepth) {
        // With 1200 rows the batches are 0 to 511, 512 to 1023 and 1024 to 1199; without rows
        // nothing is sent.
        const std::size_t end = std::min(rows.size(), first + kPipelineDepth);
        std::vector<std::string> commands;
        for (std::size_t i = first; i < end; ++i) commands.push_back(at.uploadCommand(_upload, rows[i]));
        for (const RedisReply& reply : _redis.send(at.slot(), commands)) {
            if (isRedisError(*reply, "NOSCRIPT")) {
                // Uploads are idempotent, so the batch may run again one by one.
                for (std::size_t i = first; i < end; ++i) submit(board, rows[i]);
                // The loop above has rerun the whole batch, so its remaining replies no longer
                // matter.
                break;
            }
            redisStandingOf(*reply);
        }
    }
}

std::vector<ScoreRow> RedisScoreStore::top(const BoardKey& board, int count) {
    const RedisBoard at(board);
    return redisRowsOf(*_redis.send(at.slot(), {at.topCommand(count)}).front());
}

std::optional<Standing> RedisScoreStore::standing(const BoardKey& board, const std::string& uid) {
    const RedisBoard at(board);
    return redisMaybeStandingOf(
        *evaluate(at, [&](bool bySha) { return at.standingCommand(_standing, uid, bySha); }));
}

std::pair<std::vector<ScoreRow>, std::optional<Standing>> RedisScoreStore::topAndStanding(
    const BoardKey& board, int count, const std::string& uid) {
    const RedisBoard at(board);
    // Replies come in the order of the commands: the list at 0, the standing at 1.
    const auto replies = _redis.send(at.slot(), {at.topCommand(count), at.standingCommand(_standing, uid)});
    // A node that has not seen the script yet: the plain way teaches it.
    if (isRedisError(*replies[1], "NOSCRIPT")) return {redisRowsOf(*replies[0]), standing(board, uid)};
    return {redisRowsOf(*replies[0]), redisMaybeStandingOf(*replies[1])};
}

std::string RedisScoreStore::sharedSecret(const std::string& fresh) {
    // With NX a key that exists is left alone and Redis answers nil, not an error, so a lost race
    // passes this check. The GET then reads the winner: if two servers offer A and B and A arrives
    // first, both return A.
    expectNoError(*_redis.run(kSecretKey, {"SET", kSecretKey, fresh, "NX"}));
    const RedisReply kept = _redis.run(kSecretKey, {"GET", kSecretKey});
    expectNoError(*kept);
    if (kept->type != REDIS_REPLY_STRING) throw StoreError("redis: the id secret was not kept");
    return std::string(kept->str, kept->len);
}

}  // namespace leaderboard

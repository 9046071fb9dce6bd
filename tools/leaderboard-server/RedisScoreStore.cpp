#include "tools/leaderboard-server/RedisScoreStore.h"

#include <cstdio>

namespace leaderboard {
namespace {

// A board's keys: "<tag>:rank", a sorted set of members "<15 digits><uid>" scored by the score,
// "<tag>:players", a hash from uid to "<score> <reached> <name>", and "<tag>:reached", the
// counter that numbers improvements. Equal scores sort by member, and ZREVRANGE puts larger
// members first, so the digits are 999999999999999 - reached: whoever got there first leads.
// Each script touches one board's keys only, and runs as a whole: two servers never interleave
// one player's update.
constexpr const char* kUploadScript = R"lua(
local uid, name, score = ARGV[1], ARGV[2], tonumber(ARGV[3])
local function member(reached) return string.format('%015d', 999999999999999 - reached) .. uid end
local record = redis.call('HGET', KEYS[2], uid)
if record then
  local old, was = string.match(record, '^(%d+) (%d+) ')
  old = tonumber(old)
  was = tonumber(was)
  if old >= score then
    redis.call('HSET', KEYS[2], uid, string.format('%d %d ', old, was) .. name)
    return {redis.call('ZREVRANK', KEYS[1], member(was)) + 1, old}
  end
  redis.call('ZREM', KEYS[1], member(was))
end
local reached = redis.call('INCR', KEYS[3])
redis.call('ZADD', KEYS[1], score, member(reached))
redis.call('HSET', KEYS[2], uid, string.format('%d %d ', score, reached) .. name)
return {redis.call('ZREVRANK', KEYS[1], member(reached)) + 1, score}
)lua";

constexpr const char* kTopScript = R"lua(
local members = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1)
if #members == 0 then return {} end
local uids = {}
for i, m in ipairs(members) do uids[i] = string.sub(m, 16) end
local records = redis.call('HMGET', KEYS[2], unpack(uids))
local rows = {}
for i, uid in ipairs(uids) do
  local score, reached, name = string.match(records[i] or '', '^(%d+) (%d+) (.*)$')
  rows[#rows + 1] = uid
  rows[#rows + 1] = name or ''
  rows[#rows + 1] = tonumber(score) or 0
end
return rows
)lua";

constexpr const char* kStandingScript = R"lua(
local record = redis.call('HGET', KEYS[2], ARGV[1])
if not record then return {} end
local score, reached = string.match(record, '^(%d+) (%d+) ')
local rank = redis.call('ZREVRANK', KEYS[1], string.format('%015d', 999999999999999 - tonumber(reached)) .. ARGV[1])
if not rank then return {} end
return {rank + 1, tonumber(score)}
)lua";

// Outside every board's slot; one key for the whole store.
constexpr const char* kSecretKey = "lb:secret";

// Uploads sent in one round trip by submitAll.
constexpr std::size_t kPipelineDepth = 512;

std::string escapedForKey(const std::string& text) {
    // Braces would move the hash tag, "%" would make two region ids one key.
    std::string escaped;
    for (unsigned char c : text) {
        if (c == '{' || c == '}' || c == '%' || c < 0x20) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            escaped += code;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

void expectError(const redisReply& reply) {
    if (reply.type == REDIS_REPLY_ERROR) throw StoreError("redis: " + std::string(reply.str, reply.len));
}

bool isNoScript(const redisReply& reply) {
    return reply.type == REDIS_REPLY_ERROR &&
           std::string_view(reply.str, reply.len).rfind("NOSCRIPT", 0) == 0;
}

Standing standingOf(const redisReply& reply) {
    expectError(reply);
    if (reply.type != REDIS_REPLY_ARRAY || reply.elements != 2 ||
        reply.element[0]->type != REDIS_REPLY_INTEGER || reply.element[1]->type != REDIS_REPLY_INTEGER)
        throw StoreError("redis: a standing in an unexpected form");
    return {static_cast<int>(reply.element[0]->integer), static_cast<int>(reply.element[1]->integer)};
}

}  // namespace

RedisScoreStore::RedisScoreStore(const std::string& host, int port, const RedisOptions& options)
    : _redis(host, port, options),
      _upload{kUploadScript, ""},
      _top{kTopScript, ""},
      _standing{kStandingScript, ""} {
    for (Script* script : {&_upload, &_top, &_standing}) load(*script);
}

std::string RedisScoreStore::boardTag(const BoardKey& board) {
    return "lb:{" + escapedForKey(board.regionId) + ":" + std::to_string(board.type) + "}";
}

void RedisScoreStore::load(Script& script) {
    const RedisReply reply = _redis.runEverywhere({"SCRIPT", "LOAD", script.body});
    expectError(*reply);
    if (reply->type != REDIS_REPLY_STRING) throw StoreError("redis: SCRIPT LOAD answered no digest");
    script.sha.assign(reply->str, reply->len);
}

std::vector<std::string> RedisScoreStore::evalCommand(const Script& script, const BoardKey& board,
                                                      const std::vector<std::string>& arguments,
                                                      bool bySha) const {
    const std::string tag = boardTag(board);
    std::vector<std::string> command{bySha ? "EVALSHA" : "EVAL",
                                     bySha ? script.sha : script.body,
                                     "3",
                                     tag + ":rank",
                                     tag + ":players",
                                     tag + ":reached"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

RedisReply RedisScoreStore::evaluate(Script& script, const BoardKey& board,
                                     const std::vector<std::string>& arguments) {
    const std::string tag = boardTag(board);
    RedisReply reply = _redis.run(tag, evalCommand(script, board, arguments, true));
    // A node that restarted or joined later has not seen the script yet; EVAL teaches it.
    if (isNoScript(*reply)) reply = _redis.run(tag, evalCommand(script, board, arguments, false));
    return reply;
}

Standing RedisScoreStore::submit(const BoardKey& board, const ScoreRow& row) {
    const RedisReply reply = evaluate(_upload, board, {row.uid, row.name, std::to_string(row.score)});
    return standingOf(*reply);
}

void RedisScoreStore::submitAll(const BoardKey& board, const std::vector<ScoreRow>& rows) {
    const std::string tag = boardTag(board);
    for (std::size_t first = 0; first < rows.size(); first += kPipelineDepth) {
        std::vector<std::vector<std::string>> commands;
        for (std::size_t i = first; i < std::min(rows.size(), first + kPipelineDepth); ++i)
            commands.push_back(evalCommand(_upload, board,
                                           {rows[i].uid, rows[i].name, std::to_string(rows[i].score)}, true));
        for (const RedisReply& reply : _redis.pipeline(tag, commands)) {
            if (isNoScript(*reply)) {
                // Uploads are idempotent, so the batch may run again one by one.
                for (std::size_t i = first; i < std::min(rows.size(), first + kPipelineDepth); ++i)
                    submit(board, rows[i]);
                break;
            }
            standingOf(*reply);
        }
    }
}

std::vector<ScoreRow> RedisScoreStore::top(const BoardKey& board, int count) {
    const RedisReply reply = evaluate(_top, board, {std::to_string(count)});
    expectError(*reply);
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements % 3 != 0)
        throw StoreError("redis: a top list in an unexpected form");
    std::vector<ScoreRow> rows;
    for (std::size_t i = 0; i < reply->elements; i += 3) {
        const redisReply& uid = *reply->element[i];
        const redisReply& name = *reply->element[i + 1];
        const redisReply& score = *reply->element[i + 2];
        if (uid.type != REDIS_REPLY_STRING || name.type != REDIS_REPLY_STRING ||
            score.type != REDIS_REPLY_INTEGER)
            throw StoreError("redis: a top-list row in an unexpected form");
        rows.push_back({std::string(uid.str, uid.len), std::string(name.str, name.len),
                        static_cast<int>(score.integer)});
    }
    return rows;
}

std::optional<Standing> RedisScoreStore::standing(const BoardKey& board, const std::string& uid) {
    const RedisReply reply = evaluate(_standing, board, {uid});
    expectError(*reply);
    if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 0) return std::nullopt;
    return standingOf(*reply);
}

}  // namespace leaderboard

namespace leaderboard {

std::string RedisScoreStore::sharedSecret(const std::string& fresh) {
    expectError(*_redis.run(kSecretKey, {"SET", kSecretKey, fresh, "NX"}));
    const RedisReply kept = _redis.run(kSecretKey, {"GET", kSecretKey});
    expectError(*kept);
    if (kept->type != REDIS_REPLY_STRING) throw StoreError("redis: the id secret was not kept");
    return std::string(kept->str, kept->len);
}

}  // namespace leaderboard

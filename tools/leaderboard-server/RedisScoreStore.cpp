#include "tools/leaderboard-server/RedisScoreStore.h"

#include <charconv>
#include <cstdio>

namespace leaderboard {
namespace {

// A board's keys: "<tag>:rank", a sorted set scored by the score whose members are
// "<15 digits><4 digits: uid length><uid><name>", "<tag>:players", a hash from uid to
// "<score> <reached> <name>", and "<tag>:reached", the counter that numbers improvements. Equal
// scores sort by member, and ZREVRANGE puts larger members first, so the digits are
// 999999999999999 - reached: whoever got there first leads. The member carries the name so that
// a top list is one ZREVRANGE, without a script. Each script touches one board's keys only and
// runs as a whole: two servers never interleave one player's update.
constexpr const char* kUploadScript = R"lua(
local uid, name, score = ARGV[1], ARGV[2], tonumber(ARGV[3])
local function member(reached, named)
  return string.format('%015d%04d', 999999999999999 - reached, #uid) .. uid .. named
end
local record = redis.call('HGET', KEYS[2], uid)
local reached
if record then
  local old, was, oldName = string.match(record, '^(%d+) (%d+) (.*)$')
  old = tonumber(old)
  was = tonumber(was)
  if old >= score then
    score = old
    reached = was
    if oldName ~= name then
      redis.call('ZREM', KEYS[1], member(was, oldName))
      redis.call('ZADD', KEYS[1], score, member(was, name))
      redis.call('HSET', KEYS[2], uid, string.format('%d %d ', score, was) .. name)
    end
    return {redis.call('ZREVRANK', KEYS[1], member(was, name)) + 1, score}
  end
  redis.call('ZREM', KEYS[1], member(was, oldName))
end
reached = redis.call('INCR', KEYS[3])
redis.call('ZADD', KEYS[1], score, member(reached, name))
redis.call('HSET', KEYS[2], uid, string.format('%d %d ', score, reached) .. name)
return {redis.call('ZREVRANK', KEYS[1], member(reached, name)) + 1, score}
)lua";

constexpr const char* kStandingScript = R"lua(
local uid = ARGV[1]
local record = redis.call('HGET', KEYS[2], uid)
if not record then return {} end
local score, reached, name = string.match(record, '^(%d+) (%d+) (.*)$')
local member = string.format('%015d%04d', 999999999999999 - tonumber(reached), #uid) .. uid .. name
local rank = redis.call('ZREVRANK', KEYS[1], member)
if not rank then return {} end
return {rank + 1, tonumber(score)}
)lua";

// Where a member's uid length and uid start.
constexpr std::size_t kOrderDigits = 15;
constexpr std::size_t kLengthDigits = 4;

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

std::vector<ScoreRow> rowsOf(const redisReply& reply) {
    expectError(reply);
    if (reply.type != REDIS_REPLY_ARRAY || reply.elements % 2 != 0)
        throw StoreError("redis: a top list in an unexpected form");
    std::vector<ScoreRow> rows;
    for (std::size_t i = 0; i < reply.elements; i += 2) {
        const redisReply& member = *reply.element[i];
        const redisReply& score = *reply.element[i + 1];
        if (member.type != REDIS_REPLY_STRING || score.type != REDIS_REPLY_STRING ||
            member.len < kOrderDigits + kLengthDigits)
            throw StoreError("redis: a top-list row in an unexpected form");
        const std::string_view text(member.str, member.len);
        std::size_t uidLength = 0;
        const auto lengthText = text.substr(kOrderDigits, kLengthDigits);
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), uidLength);
        const std::size_t uidStart = kOrderDigits + kLengthDigits;
        if (uidStart + uidLength > text.size())
            throw StoreError("redis: a top-list row in an unexpected form");
        int value = 0;
        std::from_chars(score.str, score.str + score.len, value);
        rows.push_back({std::string(text.substr(uidStart, uidLength)),
                        std::string(text.substr(uidStart + uidLength)), value});
    }
    return rows;
}

std::optional<Standing> maybeStandingOf(const redisReply& reply) {
    expectError(reply);
    if (reply.type == REDIS_REPLY_ARRAY && reply.elements == 0) return std::nullopt;
    return standingOf(reply);
}

}  // namespace

RedisScoreStore::RedisScoreStore(const std::string& host, int port, const RedisOptions& options)
    : _redis(host, port, options), _upload{kUploadScript, ""}, _standing{kStandingScript, ""} {
    for (Script* script : {&_upload, &_standing}) load(*script);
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

std::vector<std::string> RedisScoreStore::topCommand(const BoardKey& board, int count) const {
    return {"ZREVRANGE", boardTag(board) + ":rank", "0", std::to_string(count - 1), "WITHSCORES"};
}

std::vector<ScoreRow> RedisScoreStore::top(const BoardKey& board, int count) {
    return rowsOf(*_redis.run(boardTag(board), topCommand(board, count)));
}

std::optional<Standing> RedisScoreStore::standing(const BoardKey& board, const std::string& uid) {
    return maybeStandingOf(*evaluate(_standing, board, {uid}));
}

std::pair<std::vector<ScoreRow>, std::optional<Standing>> RedisScoreStore::topAndStanding(
    const BoardKey& board, int count, const std::string& uid) {
    const auto replies = _redis.pipeline(
        boardTag(board), {topCommand(board, count), evalCommand(_standing, board, {uid}, true)});
    // A node that has not seen the script yet: the plain way teaches it.
    if (isNoScript(*replies[1])) return {rowsOf(*replies[0]), standing(board, uid)};
    return {rowsOf(*replies[0]), maybeStandingOf(*replies[1])};
}

std::string RedisScoreStore::sharedSecret(const std::string& fresh) {
    expectError(*_redis.run(kSecretKey, {"SET", kSecretKey, fresh, "NX"}));
    const RedisReply kept = _redis.run(kSecretKey, {"GET", kSecretKey});
    expectError(*kept);
    if (kept->type != REDIS_REPLY_STRING) throw StoreError("redis: the id secret was not kept");
    return std::string(kept->str, kept->len);
}

}  // namespace leaderboard

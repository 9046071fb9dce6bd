#include "tools/leaderboard-server/RedisBoard.h"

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

}  // namespace

RedisScript redisUploadScript() { return {kUploadScript, ""}; }
RedisScript redisStandingScript() { return {kStandingScript, ""}; }

RedisBoard::RedisBoard(const BoardKey& board) : _tag(tagOf(board)), _slot(redisSlotOf(_tag)) {}

std::string RedisBoard::tagOf(const BoardKey& board) {
    return "lb:{" + escapedForKey(board.regionId) + ":" + std::to_string(board.type) + "}";
}

std::string RedisBoard::scriptCommand(const RedisScript& script, bool bySha,
                                      std::initializer_list<std::string_view> arguments) const {
    const std::string rank = _tag + ":rank";
    const std::string players = _tag + ":players";
    const std::string reached = _tag + ":reached";
    // Room for the most arguments a script takes (an upload's three).
    std::string_view all[9] = {bySha ? "EVALSHA" : "EVAL",
                               bySha ? std::string_view(script.sha) : script.body,
                               "3",
                               rank,
                               players,
                               reached};
    std::size_t count = 6;
    for (const std::string_view argument : arguments) all[count++] = argument;
    std::string command;
    appendRedisCommand(command, std::span<const std::string_view>(all, count));
    return command;
}

std::string RedisBoard::uploadCommand(const RedisScript& upload, const ScoreRow& row, bool bySha) const {
    return scriptCommand(upload, bySha, {row.uid, row.name, std::to_string(row.score)});
}

std::string RedisBoard::standingCommand(const RedisScript& standing, const std::string& uid,
                                        bool bySha) const {
    return scriptCommand(standing, bySha, {uid});
}

std::string RedisBoard::topCommand(int count) const {
    std::string command;
    appendRedisCommand(command, {"ZREVRANGE", _tag + ":rank", "0", std::to_string(count - 1), "WITHSCORES"});
    return command;
}

Standing redisStandingOf(const redisReply& reply) {
    expectError(reply);
    if (reply.type != REDIS_REPLY_ARRAY || reply.elements != 2 ||
        reply.element[0]->type != REDIS_REPLY_INTEGER || reply.element[1]->type != REDIS_REPLY_INTEGER)
        throw StoreError("redis: a standing in an unexpected form");
    return {static_cast<int>(reply.element[0]->integer), static_cast<int>(reply.element[1]->integer)};
}

std::vector<ScoreRow> redisRowsOf(const redisReply& reply) {
    expectError(reply);
    if (reply.type != REDIS_REPLY_ARRAY || reply.elements % 2 != 0)
        throw StoreError("redis: a top list in an unexpected form");
    std::vector<ScoreRow> rows;
    rows.reserve(reply.elements / 2);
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

std::optional<Standing> redisMaybeStandingOf(const redisReply& reply) {
    expectError(reply);
    if (reply.type == REDIS_REPLY_ARRAY && reply.elements == 0) return std::nullopt;
    return redisStandingOf(reply);
}

}  // namespace leaderboard

// What both Redis clients (the blocking one and each event loop's own) say and understand: a
// command in the Redis protocol, the replies hiredis parses, and the cluster's redirects.
#pragma once

#include <hiredis/hiredis.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace leaderboard {

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using RedisReply = std::unique_ptr<redisReply, ReplyDeleter>;

// Appends one command ("*<n>" and its bulk strings) to `out`, ready to be written.
void appendRedisCommand(std::string& out, std::span<const std::string_view> arguments);
void appendRedisCommand(std::string& out, std::initializer_list<std::string_view> arguments);
void appendRedisCommand(std::string& out, const std::vector<std::string>& arguments);

// An error reply that begins with `prefix` ("NOSCRIPT", "MOVED").
bool isRedisError(const redisReply& reply, std::string_view prefix);

// "MOVED 3999 127.0.0.1:6381" or "ASK 3999 127.0.0.1:6381": the slot now lives there, for good
// or for this one command.
struct RedisRedirect {
    bool ask = false;
    int slot = 0;
    std::string host;
    int port = 0;
};
std::optional<RedisRedirect> redirectOf(const redisReply& reply);

// The cluster's slot of a key: CRC16 of its hash tag (the text between the first "{" and the
// next "}", when not empty) or of the whole key, modulo 16384.
int redisSlotOf(std::string_view key);

}  // namespace leaderboard

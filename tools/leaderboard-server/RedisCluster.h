// A small Redis client over hiredis that works the same against one server and against a Redis
// Cluster (hiredis has no cluster client): commands go to the node that owns their key's slot,
// known from CLUSTER SLOTS and corrected by MOVED and ASK answers. Connections are pooled per
// node, so many threads can send commands at once.
#pragma once

#include <hiredis/hiredis.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace leaderboard {

// The cluster's slot of a key: CRC16 of its hash tag (the text between the first "{" and the
// next "}", when not empty) or of the whole key, modulo 16384.
int redisSlotOf(std::string_view key);

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using RedisReply = std::unique_ptr<redisReply, ReplyDeleter>;

struct RedisOptions {
    std::chrono::milliseconds connectTimeout{1000};
    // For every command; a node that does not answer in time counts as down.
    std::chrono::milliseconds commandTimeout{2000};
};

class RedisCluster {
public:
    static constexpr int kSlots = 16384;

    // Connects to `host:port` and learns whether it is a cluster and who owns which slot.
    // Throws StoreError when it cannot.
    RedisCluster(const std::string& host, int port, const RedisOptions& options);
    ~RedisCluster();
    RedisCluster(const RedisCluster&) = delete;
    RedisCluster& operator=(const RedisCluster&) = delete;

    // Runs one command whose keys all lie in `slotKey`'s slot. Answers the reply, which may be a
    // Redis error reply other than a redirect; throws StoreError when no node answers.
    RedisReply run(std::string_view slotKey, const std::vector<std::string>& arguments);
    // Several commands to one slot in one round trip; the replies in order.
    std::vector<RedisReply> pipeline(std::string_view slotKey,
                                     const std::vector<std::vector<std::string>>& commands);
    // The same command on every master (SCRIPT LOAD, say); the first reply.
    RedisReply runEverywhere(const std::vector<std::string>& arguments);

    bool isCluster() const { return _isCluster; }

private:
    class Node;

    Node& nodeFor(int slot);
    Node& nodeAt(const std::string& host, int port);
    void learnSlots();
    // A MOVED or ASK error's target, or false.
    static bool redirectOf(const redisReply& reply, std::string_view kind, int& slot, std::string& host,
                           int& port);

    std::string _seedHost;
    int _seedPort;
    RedisOptions _options;
    bool _isCluster = false;
    std::shared_mutex _mapMutex;
    std::unordered_map<std::string, std::unique_ptr<Node>> _nodes;
    std::array<Node*, kSlots> _slots{};
};

}  // namespace leaderboard

// A small Redis client over hiredis that works the same against one server and against a Redis
// Cluster (hiredis has no cluster client): commands go to the node that owns their key's slot,
// known from CLUSTER SLOTS and corrected by MOVED and ASK answers. Connections are pooled per
// node, so many threads can send commands at once. The slot map is shared with the event
// loops' own non-blocking clients (RedisLoopClient), so that one learns for all.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/leaderboard-server/RedisProtocol.h"

namespace leaderboard {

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
    // The same with commands already formatted (appendRedisCommand) for keys of `slot`.
    std::vector<RedisReply> send(int slot, const std::vector<std::string>& commands);
    // The same command on every master (SCRIPT LOAD, say); the first reply.
    RedisReply runEverywhere(const std::vector<std::string>& arguments);

    bool isCluster() const { return _isCluster.load(); }
    const RedisOptions& options() const { return _options; }

    struct Address {
        std::string host;
        int port = 0;
    };
    // The master that serves `slot`, or the seed, which redirects, when none is known.
    Address masterOf(int slot);
    // A MOVED answer: the slot lives there from now on.
    void learnMove(const RedisRedirect& moved);
    // Asks the cluster again who serves what, after a node went away. False when nobody answered.
    bool relearnSlots();
    // Grows whenever the slot map changes, so that a copy of it knows when it is stale.
    std::uint64_t mapVersion() const { return _mapVersion.load(std::memory_order_acquire); }

private:
    class Node;

    Node& nodeFor(int slot);
    Node& nodeAt(const std::string& host, int port);
    void learnSlots();

    std::string _seedHost;
    int _seedPort;
    RedisOptions _options;
    std::atomic<bool> _isCluster{false};
    std::shared_mutex _mapMutex;
    std::unordered_map<std::string, std::unique_ptr<Node>> _nodes;
    std::array<Node*, kSlots> _slots{};
    std::atomic<std::uint64_t> _mapVersion{0};
};

}  // namespace leaderboard

// An event loop's own client of one Redis server or a Redis Cluster, which never blocks the
// loop: one connection per node, commands routed by their slot through the map the blocking
// client keeps (RedisCluster), redirects (MOVED, ASK), scripts a node has not seen and lost
// connections followed as the blocking client does, with retries on the loop's timers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/leaderboard-server/RedisConnection.h"

namespace leaderboard {

class RedisLoopClient {
public:
    using Done = RedisConnection::Done;

    // Both must outlive the client; the client must go before the loop does.
    RedisLoopClient(EventLoop& loop, RedisCluster& cluster);
    // Drops what still waits, without calling it back.
    ~RedisLoopClient();
    RedisLoopClient(const RedisLoopClient&) = delete;
    RedisLoopClient& operator=(const RedisLoopClient&) = delete;

    // `command` (appendRedisCommand) touches keys of `slot` only. `done` gets the reply, a Redis
    // error other than a redirect included, or null with the reason when no node answered.
    // When a node has not seen the script that an EVALSHA `command` runs, `scriptBody` is
    // loaded there and the command sent again.
    void send(int slot, std::string command, Done done, const char* scriptBody = nullptr);

private:
    struct Request;

    void dispatch(const std::shared_ptr<Request>& request, RedisConnection& to, bool asking);
    void onReply(const std::shared_ptr<Request>& request, RedisConnection& from, bool asking,
                 RedisReply reply, const std::string& error);
    // Another attempt soon, or the end with `error` when the attempts or the time are used up.
    void retry(const std::shared_ptr<Request>& request, const std::string& error);
    RedisConnection& connectionFor(int slot);
    RedisConnection& connectionTo(const std::string& host, int port);

    EventLoop& _loop;
    RedisCluster& _cluster;
    std::vector<std::unique_ptr<RedisConnection>> _connections;
    // The connection of each slot, as the cluster's map said at `_mapVersion`.
    std::array<RedisConnection*, RedisCluster::kSlots> _bySlot{};
    std::uint64_t _mapVersion = ~std::uint64_t{0};
    EventLoop::Clock::time_point _lastRelearn{};
};

}  // namespace leaderboard

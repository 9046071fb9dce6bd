// Token buckets by name (a uid, a client address): `perSecond` requests on average, `burst` at
// once. Each server process counts for itself, so behind N servers a client gets up to N times
// the rate; that bounds abuse without a round trip to the store for every request.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace leaderboard {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 lets everything through.
    RateLimiter(double perSecond, double burst);

    // Takes one token from `name`'s bucket; false when it is empty.
    bool allow(const std::string& name, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    // Shards keep threads that ask for different names from waiting on one another.
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        std::size_t admittedSinceSweep = 0;
    };
    static constexpr std::size_t kShards = 16;

    void sweep(Shard& shard, Clock::time_point now);

    double _perSecond;
    double _burst;
    std::array<Shard, kShards> _shards;
};

}  // namespace leaderboard

#include "tools/leaderboard-server/RateLimiter.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace leaderboard {
namespace {

// A shard forgets full buckets once it has admitted this many names since it last looked, so
// that a stream of one-time clients cannot grow it without bound.
constexpr std::size_t kSweepEvery = 4096;

}  // namespace

RateLimiter::RateLimiter(double perSecond, double burst)
    : _perSecond(perSecond), _burst(std::max(1.0, burst)) {}

bool RateLimiter::allow(const std::string& name, Clock::time_point now) {
    if (_perSecond <= 0) return true;
    Shard& shard = _shards[std::hash<std::string>{}(name) % kShards];
    std::lock_guard lock(shard.mutex);
    auto [found, added] = shard.buckets.try_emplace(name, Bucket{_burst, now});
    Bucket& bucket = found->second;
    // Erasing other entries leaves this reference valid, and a bucket made just now is kept.
    if (added && ++shard.admittedSinceSweep >= kSweepEvery) sweep(shard, now);
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens = std::min(_burst, bucket.tokens + std::max(0.0, elapsed) * _perSecond);
    bucket.updated = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::sweep(Shard& shard, Clock::time_point now) {
    shard.admittedSinceSweep = 0;
    std::erase_if(shard.buckets, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        return elapsed > 0 && entry.second.tokens + elapsed * _perSecond >= _burst;
    });
}

}  // namespace leaderboard

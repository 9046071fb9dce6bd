/*
 * Wraps fsync so that each call is counted, whether it succeeds or fails, and can be stretched by
 * an injected sleep. The delay and both totals are process-wide atomics with relaxed ordering:
 * they synchronise no other data.
 */
#include "engine/base/FileSync.h"

#include <unistd.h>  // Required for: fsync()

#include <atomic>
#include <thread>

namespace engine::file_sync {
namespace {

std::atomic<std::int64_t> s_delayMicroseconds{0};
std::atomic<std::uint64_t> s_replacements{0};
std::atomic<std::uint64_t> s_syncs{0};

}  // namespace

int syncDescriptor(int fd) {
    const int result = ::fsync(fd);
    s_syncs.fetch_add(1, std::memory_order_relaxed);
    if (const auto delay = syncDelay(); delay.count() > 0) std::this_thread::sleep_for(delay);
    return result;
}

void setSyncDelay(std::chrono::microseconds delay) {
    // A negative delay is stored as 0, so syncDelay() never returns one.
    s_delayMicroseconds.store(delay.count() > 0 ? delay.count() : 0, std::memory_order_relaxed);
}

std::chrono::microseconds syncDelay() {
    return std::chrono::microseconds(s_delayMicroseconds.load(std::memory_order_relaxed));
}

Counts counts() {
    return {s_replacements.load(std::memory_order_relaxed), s_syncs.load(std::memory_order_relaxed)};
}

void countReplacement() { s_replacements.fetch_add(1, std::memory_order_relaxed); }

}  // namespace engine::file_sync

// The one place where the engine's file writes wait for the disk: every fsync of a durable
// write goes through here, so that the writes can be counted and, in benchmarks and tests, made
// as slow as a phone's flash storage. Safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine::file_sync {

// fsync(2) of `fd`, then the injected delay; the fsync's own result.
int syncDescriptor(int fd);

// Every sync takes at least this much longer (0, the default, adds nothing). A benchmark seam:
// a save must cost the frame nothing even where one fsync takes 30 ms.
void setSyncDelay(std::chrono::microseconds delay);
std::chrono::microseconds syncDelay();

// Since the start of the process: durable file replacements made and fsyncs issued.
struct Counts {
    std::uint64_t replacements = 0;
    std::uint64_t syncs = 0;
};
Counts counts();
void countReplacement();

}  // namespace engine::file_sync

// The seed of the C library's 48-bit generator on a real desktop run. The game draws the
// player's first nickname and UID suffix from it, so it must differ from one installation to
// the next and from one start to the next (the simulator seeds it from --seed instead).
#pragma once

#include <cstdint>
#include <string>

// Mixes the installation's id with the clock's nanoseconds into 48 bits for srand48.
long randomSeedFor(const std::string& installationId, std::uint64_t clockNanoseconds);
// Seeds srand48 from the installation id and the wall clock.
void seedRandomGenerator(const std::string& installationId);

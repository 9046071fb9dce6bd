#include "RandomSeed.h"

#include <chrono>
#include <cstdlib>

namespace {

// FNV-1a: a plain, stable hash (std::hash may differ between library versions).
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A finaliser that spreads every input bit over the whole word (splitmix64's).
std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return value;
}

}  // namespace

long randomSeedFor(const std::string& installationId, std::uint64_t clockNanoseconds) {
    const std::uint64_t mixed = mix(fnv1a(installationId) ^ mix(clockNanoseconds));
    // srand48 keeps the low 32 bits of a long; fold the high ones in so none is wasted.
    return static_cast<long>((mixed ^ (mixed >> 32)) & 0xffffffffULL);
}

void seedRandomGenerator(const std::string& installationId) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    srand48(randomSeedFor(
        installationId,
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())));
}

/*
 * Holds the numbers behind each way of playing and the seeded dice that turn their ranges into
 * single values. A word becomes a kind, `of` turns the kind into a filled profile, and a caller
 * then draws from the profile's spans with a PlayerDice. Each throw moves the one 64-bit state on,
 * so a game repeats only with the same seed and the same order of throws.
 */
#include "apps/quarrow-sim/BotProfile.h"

#include <array>
#include <utility>

namespace sim {
namespace {

constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;

constexpr std::array<std::pair<std::string_view, PlayerKind>, 3> kKindNames = {{
    {"steady", PlayerKind::Steady},
    {"casual", PlayerKind::Casual},
    {"idle", PlayerKind::Idle},
}};

}  // namespace

// The match is exact, case included: "Casual" finds nothing.
std::optional<PlayerKind> playerKindNamed(std::string_view name) {
    for (const auto& [word, kind] : kKindNames) {
        if (word == name) return kind;
    }
    return std::nullopt;
}

std::string playerKindName(PlayerKind kind) {
    for (const auto& [word, named] : kKindNames) {
        if (named == kind) return std::string(word);
    }
    return {};
}

// The spans left out stay at 0 to 0, so sitsOnce() holds, pauses() does not, and drawing from them
// throws no dice.
PlayerProfile PlayerProfile::steady(double rate) {
    PlayerProfile profile;
    profile.kind = PlayerKind::Steady;
    profile.rate = {rate, rate};
    return profile;
}

PlayerProfile PlayerProfile::casual() {
    PlayerProfile profile;
    profile.kind = PlayerKind::Casual;
    profile.rate = {2.0, 4.0};
    profile.burstSeconds = {4.0, 20.0};
    profile.pauseSeconds = {1.0, 6.0};
    profile.sessionSeconds = {3.0 * kMinute, 10.0 * kMinute};
    profile.breakSeconds = {10.0 * kMinute, 4.0 * kHour};
    profile.sessionsPerDay = 3;
    profile.morningSeconds = {0.0, 2.0 * kHour};
    profile.backKeyChance = 0.15;
    profile.bombNoticeSeconds = {2.0, 20.0};
    return profile;
}

PlayerProfile PlayerProfile::idle() {
    PlayerProfile profile;
    profile.kind = PlayerKind::Idle;
    profile.rate = {2.0, 3.0};
    profile.burstSeconds = {5.0, 15.0};
    profile.pauseSeconds = {1.0, 5.0};
    profile.sessionSeconds = {45.0, 75.0};
    profile.breakSeconds = {2.0 * kHour, 5.0 * kHour};
    profile.sessionsPerDay = 4;
    profile.morningSeconds = {0.0, 3.0 * kHour};
    profile.backKeyChance = 0.3;
    profile.bombNoticeSeconds = {2.0, 10.0};
    return profile;
}

// The steady case breaks out to the last line, so a value outside the enum also gets a steady
// profile; the two other kinds ignore steadyRate.
PlayerProfile PlayerProfile::of(PlayerKind kind, double steadyRate) {
    switch (kind) {
        case PlayerKind::Casual:
            return casual();
        case PlayerKind::Idle:
            return idle();
        case PlayerKind::Steady:
            break;
    }
    return steady(steadyRate);
}

// splitmix64: small, fast and good enough for a player's whims.
PlayerDice::PlayerDice(std::uint64_t seed) : _state(seed) {}

double PlayerDice::unit() {
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Dropping 11 of 64 bits leaves 53, which a double holds exactly; the largest result is 1 -
    // 2^-53, so 1.0 never comes out.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double PlayerDice::in(const Span& span) {
    // A fixed span returns before unit(), leaving the state alone. Otherwise {2, 4} with a throw
    // of 0.25 gives 2.5.
    if (span.high <= span.low) return span.low;
    return span.low + (span.high - span.low) * unit();
}

// A chance of 0 throws no dice either, and a chance of 1 always succeeds because unit() stays
// below 1.
bool PlayerDice::chance(double probability) { return probability > 0.0 && unit() < probability; }

}  // namespace sim

// How a kind of player plays: how fast and how evenly the finger taps, how long a sitting lasts and
// how long the phone lies between sittings, how dialogs get closed and how soon a ready bomb is
// noticed. The bot plays one of these; its dice are seeded, so a seed gives one game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

enum class PlayerKind { Steady, Casual, Idle };

// "steady", "casual", "idle"; nothing for another word.
std::optional<PlayerKind> playerKindNamed(std::string_view name);
std::string playerKindName(PlayerKind kind);

// Seconds (or taps a second) drawn evenly between low and high; low == high is a fixed value.
struct Span {
    double low = 0.0;
    double high = 0.0;
};

struct PlayerProfile {
    PlayerKind kind = PlayerKind::Steady;
    // Taps a second while the finger goes; drawn anew for each burst.
    Span rate{6.0, 6.0};
    // How long a burst of taps lasts before the player pauses; high 0: the finger never rests.
    Span burstSeconds;
    Span pauseSeconds;
    // How long a sitting lasts in play time; high 0: one sitting to the end.
    Span sessionSeconds;
    // The phone lies this long between two sittings of a day...
    Span breakSeconds;
    int sessionsPerDay = 1;
    // ...and after the day's last sitting it lies until the next day, this long after the day's
    // start (the hour of the run's start time).
    Span morningSeconds;
    // The chance that a dialog is closed with the back key instead of its main button.
    double backKeyChance = 0.0;
    // A bomb that is ready is fired this long after the player could have.
    Span bombNoticeSeconds;

    bool sitsOnce() const { return sessionSeconds.high <= 0.0; }
    bool pauses() const { return burstSeconds.high > 0.0; }

    // Taps `rate` times a second without a break and fires every bomb at once.
    static PlayerProfile steady(double rate);
    // 2 to 4 taps a second with pauses, three sittings of 3 to 10 minutes a day.
    static PlayerProfile casual();
    // Opens the game a few times a day for about a minute.
    static PlayerProfile idle();
    static PlayerProfile of(PlayerKind kind, double steadyRate);
};

// The player's own dice, apart from the game's random numbers: the steady player, who throws
// none, plays exactly the game of a seed, and a profile's throws do not shift the game's.
class PlayerDice {
public:
    explicit PlayerDice(std::uint64_t seed);
    double in(const Span& span);
    bool chance(double probability);

private:
    // A 53-bit fraction in [0, 1), the same on every standard library (the distributions of
    // <random> are not).
    double unit();
    std::uint64_t _state;
};

}  // namespace sim

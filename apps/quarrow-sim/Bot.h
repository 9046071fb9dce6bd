// A player that needs no script: taps from the title to the final scene as its profile plays
// (steadily without a break, or in short sittings with days between), reads each dialog for a
// moment and closes it, and fires the bomb when it is ready. It reports its progress every
// simulated minute and sums the game up at the end: milestones in play and calendar time, the
// sittings, the longest stretch without news and the share of the bombs it could have fired.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/quarrow-sim/BotProfile.h"
#include "engine/core/Vec2.h"

class Dialog;

namespace sim {

class SimSession;

struct BotSettings {
    PlayerProfile profile = PlayerProfile::steady(6.0);
    // Seeds the player's dice (pauses, sittings, breaks, how dialogs are closed).
    std::uint64_t seed = 1;
    // Stop at this dig depth; unset: at the final scene.
    std::optional<float> untilDepth;
    // Give up after this much play time (frames run, not the breaks between sittings).
    double maxSeconds = 4.0 * 3600.0;
    // How long the title is looked at before the first tap.
    double titleSeconds = 2.0;
    // How long a dialog is read before its main button is pressed; a dialog still open as long
    // again after that is closed with the back key.
    double readingSeconds = 1.5;
    // After a bomb attempt that used no bomb (no video), the bot waits this long to try again.
    double bombRetrySeconds = 30.0;
    // Play that gets no deeper and breaks no rock for this long, with no dialog open, is stuck: the bot stops
    // and writes the state for the bug report.
    double stuckSeconds = 120.0;
};

// One sitting: from the app coming to the front to its going to the background.
struct Sitting {
    // Play time and calendar time (since the first frame) at its start.
    double startSeconds = 0.0;
    double startCalendar = 0.0;
    double seconds = 0.0;
    int gifts = 0;
    // Gifts, other dialogs the game opened, milestones.
    int news = 0;
};

class Bot {
public:
    Bot(SimSession& session, BotSettings settings)
        : _session(session), _settings(settings), _dice(settings.seed) {}

    // Plays until the goal, the end of the run or the time limit, then writes the summary line.
    void play();

private:
    // What to do in the coming frame; false when the bot is done.
    bool act();
    void handleDialog(Dialog* top);
    bool tryBomb();
    // Taps a second in this frame: 0 while the player rests.
    double tapRate();
    void noticeNews();
    void countReadyBomb(double seconds, double coolTime);
    void startSitting();
    void endSitting();
    // Sends the app to the background for the break after this sitting and brings it back.
    void takeBreak();
    double calendarSeconds() const;
    void tapAt(const engine::Vec2& point, const char* why);
    void logAction(const char* action);
    void writeProgress();
    void writeSummary();
    std::int64_t framesFor(double seconds) const;

    SimSession& _session;
    BotSettings _settings;
    PlayerDice _dice;
    std::string _stopReason;
    double _startWall = 0.0;

    bool _rhythmStarted = false;
    bool _resting = false;
    double _burstRate = 0.0;
    std::int64_t _rhythmChangeFrame = 0;

    std::vector<Sitting> _sittings;
    std::int64_t _sittingEndFrame = 0;
    int _sittingOfDay = 0;

    const Dialog* _newsDialog = nullptr;
    std::size_t _milestonesSeen = 0;
    std::vector<double> _milestoneCalendar;
    int _news = 0;
    bool _playStarted = false;
    double _lastNewsSeconds = 0.0;
    double _longestQuiet = 0.0;
    double _longestQuietFrom = 0.0;

    bool _titleTapped = false;
    std::int64_t _nextTapFrame = 0;
    double _tapDebt = 0.0;
    long _taps = 0;

    const Dialog* _readDialog = nullptr;
    std::int64_t _dialogSeenFrame = 0;
    int _dialogAttempts = 0;
    long _dialogsClosed = 0;

    std::int64_t _nextBombFrame = 0;
    std::optional<std::int64_t> _bombNoticedFrame;
    int _bombsUsed = 0;
    // Time a revealed bomb lay ready and unused, and how many bombs that time would have given.
    bool _bombRevealed = false;
    double _bombIdleSeconds = 0.0;
    double _bombsMissed = 0.0;

    float _lastDepth = 0.0f;
    float _lastRockLife = 0.0f;
    std::int64_t _lastDeeperFrame = 0;

    std::int64_t _nextProgressFrame = 0;
    int _minute = 0;
};

}  // namespace sim

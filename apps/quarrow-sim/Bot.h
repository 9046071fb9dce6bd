// A player that needs no script: taps at a steady rate from the title to the final scene, reads
// each dialog for a moment and closes it with its main button, and fires the bomb whenever it
// is ready. It reports its progress every simulated minute and sums the game up at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Vec2.h"

class Dialog;

namespace sim {

class SimSession;

struct BotSettings {
    // Taps per second during play.
    float rate = 6.0f;
    // Stop at this dig depth; unset: at the final scene.
    std::optional<float> untilDepth;
    // Give up after this much simulated time.
    double maxSeconds = 4.0 * 3600.0;
    // How long the title is looked at before the first tap.
    double titleSeconds = 2.0;
    // How long a dialog is read before its main button is pressed; a dialog still open as long
    // again after that is closed with the back key.
    double readingSeconds = 1.5;
    // After a bomb attempt that used no bomb (no video), the bot waits this long to try again.
    double bombRetrySeconds = 30.0;
    // Play that gets no deeper for this long, with no dialog open, is stuck: the bot stops and
    // writes the state for the bug report.
    double stuckSeconds = 120.0;
};

class Bot {
public:
    Bot(SimSession& session, BotSettings settings) : _session(session), _settings(settings) {}

    // Plays until the goal, the end of the run or the time limit, then writes the summary line.
    void play();

private:
    // What to do in the coming frame; false when the bot is done.
    bool act();
    void handleDialog(Dialog* top);
    bool tryBomb();
    void tapAt(const engine::Vec2& point, const char* why);
    void writeProgress();
    void writeSummary();
    std::int64_t framesFor(double seconds) const;

    SimSession& _session;
    BotSettings _settings;
    std::string _stopReason;

    bool _titleTapped = false;
    std::int64_t _nextTapFrame = 0;
    double _tapDebt = 0.0;
    long _taps = 0;

    const Dialog* _readDialog = nullptr;
    std::int64_t _dialogSeenFrame = 0;
    int _dialogAttempts = 0;
    long _dialogsClosed = 0;

    std::int64_t _nextBombFrame = 0;
    int _bombsUsed = 0;

    float _lastDepth = 0.0f;
    std::int64_t _lastDeeperFrame = 0;

    std::int64_t _nextProgressFrame = 0;
    int _minute = 0;
};

}  // namespace sim

/*
 * Plays the game as a simulated player, one decision per frame, and writes what happened as JSON
 * lines. play alternates act with a single step of the session until act gives a reason to stop,
 * then writes the summary. In act the order decides what wins: stopping, then the title, the end
 * of a sitting, an open dialog, the bomb, and last the digging taps. The profile and the dice set
 * the player's rhythm, delays and breaks. Frame numbers serve as deadlines, while the calendar
 * clock places sittings within days.
 */
#include "apps/quarrow-sim/Bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "apps/quarrow-sim/ButtonFinder.h"
#include "apps/quarrow-sim/GameJson.h"
#include "apps/quarrow-sim/LiveCounts.h"
#include "apps/quarrow-sim/SimSession.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogStack.h"
#include "game/world/MapControlor.h"

namespace sim {
namespace {

// The buttons that carry a dialog's main action, most wanted first: use the bomb, use the tool
// or buff, read the page. Dialogs without one of these are closed with the back key, which is
// what their back button does too.
constexpr std::array<std::string_view, 3> kMainButtons = {"btn_use_bomb", "btn_shi_yong", "btn_yi_yue"};

// The HUD's bomb button sits this far in from the window's bottom-right corner.
constexpr float kBombButtonInset = 64.0f;
// How far a button's centre may lie from the expected place and still be taken for the bomb
// button.
constexpr float kBombButtonReach = 40.0f;
// Looking for the bomb button walks the whole scene; once a second is often enough.
constexpr double kBombLookSeconds = 1.0;

// The player opens this one himself; it is no news.
constexpr std::string_view kBombDialog = "BombDialog";

constexpr double kDay = 24.0 * 3600.0;

// This is the controller's running total, so play notes it at the start and subtracts it at the
// end.
int bombsUsed() { return BombControlor::getInstance()->getTotalUseNum(); }

// The bomb the HUD offers, or null before there is one.
const Bomb* currentBomb() { return BombControlor::getInstance()->getCurrentBomb(); }

}  // namespace

std::int64_t Bot::framesFor(double seconds) const { return _session.framesFor(seconds); }

// _startWall has to be set before the first sitting opens, because calendarSeconds subtracts it.
// Likewise the last sitting is closed before the summary, which would otherwise print its starting
// counts as results.
void Bot::play() {
    const int bombsBefore = bombsUsed();
    _startWall = _session.wallSeconds();
    startSitting();
    while (act()) _session.step(1);
    // The milestone that ended the run is stamped too.
    noticeNews();
    _bombsUsed = bombsUsed() - bombsBefore;
    endSitting();
    writeSummary();
}

// Counts from the start of the run, so the days that takeBreak works with begin at multiples of 24
// hours after that start, not at midnight on any real clock.
double Bot::calendarSeconds() const { return _session.wallSeconds() - _startWall; }

void Bot::startSitting() {
    Sitting sitting;
    sitting.startSeconds = _session.seconds();
    sitting.startCalendar = calendarSeconds();
    // Until endSitting runs, gifts and news hold the totals at the start of the sitting; there
    // they become differences. With 4 gifts at the start and 7 at the end, the sitting shows 3.
    sitting.gifts = _session.tracker().giftsOpened();
    sitting.news = _news;
    _sittings.push_back(sitting);
    const PlayerProfile& profile = _settings.profile;
    // A value of -1 means the sitting has no end, which act tests for with ">= 0".
    _sittingEndFrame =
        profile.sitsOnce() ? -1 : _session.frame() + framesFor(_dice.in(profile.sessionSeconds));
}

// The sitting's figures become what happened during it.
void Bot::endSitting() {
    Sitting& sitting = _sittings.back();
    sitting.seconds = _session.seconds() - sitting.startSeconds;
    sitting.gifts = _session.tracker().giftsOpened() - sitting.gifts;
    sitting.news = _news - sitting.news;
}

// Closes the sitting, spends the pause in the background and opens the next one. The closing comes
// first so that the finished sitting's figures are taken before the pause.
void Bot::takeBreak() {
    endSitting();
    const PlayerProfile& profile = _settings.profile;
    double pause = 0.0;
    // With three sessions per day, the counter reaches 1 and 2 after the first two, which give
    // short breaks; at 3 it returns to 0 and the player stays away until the next day.
    if (++_sittingOfDay < profile.sessionsPerDay) {
        pause = _dice.in(profile.breakSeconds);
    } else {
        _sittingOfDay = 0;
        // Rounds up to the next day boundary: at 100000 s, one full day has passed, so the next
        // day starts at 172800 s. The morning delay is added and the present time taken off. The
        // lower bound keeps a sitting that ends just before the boundary from being followed by
        // almost no break.
        const double nextDay = (std::floor(calendarSeconds() / kDay) + 1.0) * kDay;
        pause = std::max(profile.breakSeconds.low,
                         nextDay + _dice.in(profile.morningSeconds) - calendarSeconds());
    }
    logAction("background");
    _session.enterBackground();
    _session.passInBackground(pause);
    logAction("foreground");
    _session.enterForeground();
    startSitting();
}

// Only play time counts: a bomb that cools down in the background is ready when the player
// comes back, but it does not stack up there.
void Bot::countReadyBomb(double seconds, double coolTime) {
    const Bomb* bomb = currentBomb();
    if (bomb == nullptr || !_bombRevealed || bomb->getCoolTimeMax() <= 0.0f) return;
    // Only the part of the frame after the cooldown ran out is idle: with a frame of 0.020 s and
    // 0.005 s left to cool, that is 0.015 s.
    const double idle = std::max(0.0, seconds - std::max(0.0, coolTime));
    _bombIdleSeconds += idle;
    // Idle time is turned into bombs that could have been used: 60 s of waiting with a cooldown of
    // 30 s adds up to 2.
    _bombsMissed += idle / bomb->getCoolTimeMax();
}

void Bot::noticeNews() {
    bool news = false;
    const Dialog* top = DialogStack::getInstance()->top();
    // The last dialog is remembered, so one that stays open is news only on the frame it is first
    // seen.
    if (top != _newsDialog) {
        _newsDialog = top;
        news = top != nullptr && dialogName(top) != kBombDialog;
    }
    PlayTracker& tracker = _session.tracker();
    // Goes through the milestones added since the last call and stamps each one, so
    // _milestoneCalendar stays in step with the tracker's list by index; writeSummary relies on
    // that. Several milestones in one call, or a milestone together with a dialog, count as a
    // single piece of news.
    while (_milestonesSeen < tracker.milestones().size()) {
        if (tracker.milestones()[_milestonesSeen++].name == "bomb reveal") _bombRevealed = true;
        _milestoneCalendar.push_back(calendarSeconds());
        news = true;
    }
    // This test stands after the bookkeeping above, so dialogs and milestones from before play
    // began are marked as seen without counting as news.
    if (!news || !_playStarted) return;
    ++_news;
    const double now = _session.seconds();
    if (now - _lastNewsSeconds > _longestQuiet) {
        _longestQuiet = now - _lastNewsSeconds;
        _longestQuietFrom = _lastNewsSeconds;
    }
    _lastNewsSeconds = now;
}

// Gives the current taps per second. A profile without pauses taps steadily at the low end of its
// range; otherwise bursts and rests alternate, with a new rate drawn for each burst and 0 returned
// while resting. The first call always opens with a burst.
double Bot::tapRate() {
    const PlayerProfile& profile = _settings.profile;
    if (!profile.pauses()) return profile.rate.low;
    const std::int64_t frame = _session.frame();
    if (!_rhythmStarted || frame >= _rhythmChangeFrame) {
        if (_resting || !_rhythmStarted) {
            _rhythmStarted = true;
            _resting = false;
            _burstRate = _dice.in(profile.rate);
            _rhythmChangeFrame = frame + framesFor(_dice.in(profile.burstSeconds));
        } else {
            _resting = true;
            _rhythmChangeFrame = frame + framesFor(_dice.in(profile.pauseSeconds));
        }
    }
    return _resting ? 0.0 : _burstRate;
}

// Decides what the player does in this frame. True means the session should step on, even if
// nothing was done; false ends the run with _stopReason set.
bool Bot::act() {
    if (_session.ended()) {
        _stopReason = _session.endReason();
        return false;
    }
    PlayTracker& tracker = _session.tracker();
    if (tracker.reachedEnd()) {
        _stopReason = "end";
        return false;
    }
    if (_settings.untilDepth && _session.depth() >= *_settings.untilDepth) {
        _stopReason = "depth";
        return false;
    }
    if (_session.seconds() >= _settings.maxSeconds) {
        _stopReason = "time limit";
        return false;
    }
    const std::int64_t frame = _session.frame();
    if (frame >= _nextProgressFrame) {
        // The first report is held back on frame 0, where there is nothing to tell yet; only the
        // next deadline is set, 60 seconds on.
        if (frame > 0) writeProgress();
        _nextProgressFrame = frame + framesFor(60.0);
    }

    noticeNews();
    const std::string state = tracker.playState();
    if (state == "title") {
        // The title is tapped once only; after that the bot waits for the play state to change.
        if (!_titleTapped && _session.seconds() >= _settings.titleSeconds) {
            _titleTapped = true;
            tapAt(_session.centre(), "title");
        }
        return true;
    }
    if (state != "play") return true;
    if (!_playStarted) {
        // The quiet stretches are counted from the first moment the player can dig.
        _playStarted = true;
        _lastNewsSeconds = _session.seconds();
    }
    // Tested only in the play state, so a sitting that runs out at another moment lasts until play
    // resumes.
    if (_sittingEndFrame >= 0 && frame >= _sittingEndFrame) {
        takeBreak();
        return true;
    }
    if (const Bomb* bomb = currentBomb(); bomb != nullptr && !BombControlor::getInstance()->getIsUsingBomb())
        countReadyBomb(_session.options().frameTime, bomb->getCoolTime());
    // A slow finger on a long rock gets no deeper for minutes, but the rock gives way.
    const MapControlor* map = MapControlor::getInstance();
    // Zero stands for no rock. Touching a new rock therefore raises the value at first, and
    // progress is seen from the next frame on which its life falls.
    const float rockLife = map->getIsTouchRock() ? map->getRockLife() : 0.0f;
    const bool rockGivesWay = map->getIsTouchRock() && rockLife < _lastRockLife;
    _lastRockLife = rockLife;
    // Greater depth, a weakening rock or an open dialog each restart the wait for "stuck". The
    // deepest point is kept, so climbing up and coming back down to it is not progress.
    if (const float depth = _session.depth();
        depth > _lastDepth || rockGivesWay || DialogStack::getInstance()->top() != nullptr) {
        _lastDepth = std::max(depth, _lastDepth);
        _lastDeeperFrame = frame;
    } else if (frame - _lastDeeperFrame > framesFor(_settings.stuckSeconds)) {
        _stopReason = "stuck";
        _session.writeState();
        return false;
    }

    // Also entered when the dialog from the last frame has gone, so that handleDialog can count
    // the closing. In that case the frame goes on to the bomb and the taps.
    if (Dialog* top = DialogStack::getInstance()->top(); top != nullptr || _readDialog != nullptr) {
        handleDialog(top);
        if (top != nullptr) return true;
    }
    if (tryBomb()) return true;

    // Taps fall due every 1/rate seconds; a frame may owe more than one at high rates.
    _tapDebt += _session.options().frameTime * tapRate();
    // The remainder is carried over. At 10 taps per second and a frame time of 0.025 s, each frame
    // adds 0.25 and about every fourth one taps; at 100 per second a frame adds 2.5, which gives
    // two taps and leaves 0.5.
    while (_tapDebt >= 1.0) {
        _tapDebt -= 1.0;
        tapAt(_session.centre(), nullptr);
        ++_taps;
    }
    return true;
}

void Bot::handleDialog(Dialog* top) {
    // A change of dialog restarts the reading time and the attempts, and nothing is pressed on
    // that frame. A null top means that no dialog is left, which is what _dialogsClosed counts.
    if (top != _readDialog) {
        _readDialog = top;
        _dialogSeenFrame = _session.frame();
        _dialogAttempts = 0;
        if (top == nullptr) ++_dialogsClosed;
        return;
    }
    // Each attempt waits one more reading time, counted from when the dialog was first seen: with
    // 2 seconds, attempts fall due at 2, 4 and 6 seconds.
    const std::int64_t due = _dialogSeenFrame + framesFor(_settings.readingSeconds * (_dialogAttempts + 1));
    if (_session.frame() < due) return;
    ++_dialogAttempts;
    // The bomb dialog is one the player opened to use the bomb; any other he may wave away.
    const bool waved = _dialogAttempts == 1 && dialogName(top) != kBombDialog &&
                       _dice.chance(_settings.profile.backKeyChance);
    // Only the first attempt looks for a main button. If that tap does not close the dialog, later
    // attempts press the back key, so the bot does not tap the same button forever.
    if (_dialogAttempts == 1 && !waved) {
        const std::vector<FoundButton> buttons = shownButtons(*top);
        // The wanted names form the outer loop, so their order decides and not the order in which
        // the buttons are found.
        for (const std::string_view wanted : kMainButtons) {
            for (const FoundButton& candidate : buttons) {
                if (isNamed(*candidate.button, std::string(wanted))) {
                    tapAt(candidate.point, "dialog");
                    return;
                }
            }
        }
    }
    logAction("back");
    _session.host().pressKey(engine::KeyCode::Back);
}

// Returns true only when the bomb button was tapped, which uses up the player's frame. The cheap
// tests stand before the search of the scene.
bool Bot::tryBomb() {
    if (_session.frame() < _nextBombFrame) return false;
    BombControlor* bombs = BombControlor::getInstance();
    const Bomb* bomb = bombs->getCurrentBomb();
    if (bomb == nullptr || bomb->getCoolTime() > 0.0f || bombs->getIsUsingBomb() ||
        RoleControlor::getInstance()->isDropping()) {
        // Forgetting the notice time here means that a new delay is drawn the next time the bomb
        // is ready.
        _bombNoticedFrame.reset();
        return false;
    }
    // A player who is not waiting for it sees the ready bomb a moment later.
    if (!_bombNoticedFrame)
        _bombNoticedFrame = _session.frame() + framesFor(_dice.in(_settings.profile.bombNoticeSeconds));
    if (_session.frame() < *_bombNoticedFrame) return false;
    // Set before the search, so a look that finds no button is repeated only after
    // kBombLookSeconds. A successful tap replaces it with the longer or shorter retry time from
    // the settings.
    _nextBombFrame = _session.frame() + framesFor(kBombLookSeconds);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return false;
    const engine::Size size = _session.host().designSize();
    // Heights count from the bottom edge, so in a window 640 units wide the place is (576, 64).
    const engine::Vec2 place(size.width - kBombButtonInset, kBombButtonInset);
    for (const FoundButton& candidate : shownButtons(*scene)) {
        if (candidate.point.distance(place) <= kBombButtonReach) {
            tapAt(candidate.point, "bomb");
            _bombNoticedFrame.reset();
            _nextBombFrame = _session.frame() + framesFor(_settings.bombRetrySeconds);
            return true;
        }
    }
    return false;
}

void Bot::logAction(const char* action) {
    if (_session.logsActivity())
        _session.out().write(JsonLine("input").add("action", action).add("by", "bot"));
}

// The log line depends on the session's settings, but the tap is sent either way. A null reason
// leaves out the "for" member, which is how digging taps appear.
void Bot::tapAt(const engine::Vec2& point, const char* why) {
    if (_session.logsActivity()) {
        JsonLine line("input");
        line.add("action", "tap").add("x", point.x).add("y", point.y).add("by", "bot");
        if (why != nullptr) line.add("for", why);
        _session.out().write(line);
    }
    _session.host().tap(point);
}

void Bot::writeProgress() {
    ++_minute;
    const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp();
    JsonLine line("progress");
    line.add("minute", _minute)
        .add("depth", _session.depth())
        .add("playState", _session.tracker().playState())
        .add("tool", tool != nullptr ? tool->getID() : std::string{})
        .add("taps", _taps)
        .add("bombs", bombsUsed());
    if (_session.options().liveCounts) LiveCounts::sample().addTo(line);
    _session.out().write(line);
}

void Bot::writeSummary() {
    JsonLine line("summary");
    line.add("reason", _stopReason)
        .add("player", playerKindName(_settings.profile.kind))
        .add("seconds", _session.seconds())
        .add("calendarSeconds", calendarSeconds())
        .add("depth", _session.depth())
        .add("totalLength", MapControlor::getInstance()->getTotalLength())
        .add("taps", _taps)
        .add("bombs", _bombsUsed)
        .add("gifts", _session.tracker().giftsOpened())
        .add("dialogsClosed", _dialogsClosed)
        .add("bombsMissed", _bombsMissed)
        .add("bombIdleSeconds", _bombIdleSeconds)
        .add("news", _news)
        .add("longestQuiet", _longestQuiet)
        .add("longestQuietFrom", _longestQuietFrom);
    // The nested arrays must be built with the line's own allocator, because RapidJSON moves
    // values into their parent without copying them.
    auto& allocator = line.allocator();
    rapidjson::Value milestones(rapidjson::kArrayType);
    const std::vector<Milestone>& reached = _session.tracker().milestones();
    for (std::size_t i = 0; i < reached.size(); ++i) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("name", jsonString(reached[i].name, allocator), allocator);
        entry.AddMember("t", jsonNumber(reached[i].seconds), allocator);
        entry.AddMember("depth", jsonNumber(reached[i].depth), allocator);
        // The stamp is looked up by the milestone's index and left out where none was taken.
        if (i < _milestoneCalendar.size())
            entry.AddMember("calendar", jsonNumber(_milestoneCalendar[i]), allocator);
        milestones.PushBack(entry, allocator);
    }
    line.add("milestones", milestones);
    rapidjson::Value sittings(rapidjson::kArrayType);
    // The last sitting is finished by now, so seconds, gifts and news are differences in each
    // entry.
    for (const Sitting& sitting : _sittings) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("t", jsonNumber(sitting.startSeconds), allocator);
        entry.AddMember("calendar", jsonNumber(sitting.startCalendar), allocator);
        entry.AddMember("seconds", jsonNumber(sitting.seconds), allocator);
        entry.AddMember("gifts", sitting.gifts, allocator);
        entry.AddMember("news", sitting.news, allocator);
        sittings.PushBack(entry, allocator);
    }
    line.add("sessions", sittings);
    _session.out().write(line);
}

}  // namespace sim

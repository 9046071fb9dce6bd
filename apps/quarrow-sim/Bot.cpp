#include "apps/quarrow-sim/Bot.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "apps/quarrow-sim/ButtonFinder.h"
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
constexpr float kBombButtonReach = 40.0f;
// Looking for the bomb button walks the whole scene; once a second is often enough.
constexpr double kBombLookSeconds = 1.0;

int bombsUsed() { return BombControlor::getInstance()->getTotalUseNum(); }

}  // namespace

std::int64_t Bot::framesFor(double seconds) const { return _session.framesFor(seconds); }

void Bot::play() {
    const int bombsBefore = bombsUsed();
    while (act()) _session.step(1);
    _bombsUsed = bombsUsed() - bombsBefore;
    writeSummary();
}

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
        if (frame > 0) writeProgress();
        _nextProgressFrame = frame + framesFor(60.0);
    }

    const std::string state = tracker.playState();
    if (state == "title") {
        if (!_titleTapped && _session.seconds() >= _settings.titleSeconds) {
            _titleTapped = true;
            tapAt(_session.centre(), "title");
        }
        return true;
    }
    if (state != "play") return true;
    if (const float depth = _session.depth();
        depth > _lastDepth || DialogStack::getInstance()->top() != nullptr) {
        _lastDepth = std::max(depth, _lastDepth);
        _lastDeeperFrame = frame;
    } else if (frame - _lastDeeperFrame > framesFor(_settings.stuckSeconds)) {
        _stopReason = "stuck";
        _session.writeState();
        return false;
    }

    if (Dialog* top = DialogStack::getInstance()->top(); top != nullptr || _readDialog != nullptr) {
        handleDialog(top);
        if (top != nullptr) return true;
    }
    if (tryBomb()) return true;

    // Taps fall due every 1/rate seconds; a frame may owe more than one at high rates.
    _tapDebt += _session.options().frameTime * _settings.rate;
    while (_tapDebt >= 1.0) {
        _tapDebt -= 1.0;
        tapAt(_session.centre(), nullptr);
        ++_taps;
    }
    return true;
}

void Bot::handleDialog(Dialog* top) {
    if (top != _readDialog) {
        _readDialog = top;
        _dialogSeenFrame = _session.frame();
        _dialogAttempts = 0;
        if (top == nullptr) ++_dialogsClosed;
        return;
    }
    const std::int64_t due = _dialogSeenFrame + framesFor(_settings.readingSeconds * (_dialogAttempts + 1));
    if (_session.frame() < due) return;
    ++_dialogAttempts;
    if (_dialogAttempts == 1) {
        const std::vector<FoundButton> buttons = shownButtons(*top);
        for (const std::string_view wanted : kMainButtons) {
            for (const FoundButton& candidate : buttons) {
                if (isNamed(*candidate.button, std::string(wanted))) {
                    tapAt(candidate.point, "dialog");
                    return;
                }
            }
        }
    }
    if (_session.logsActivity())
        _session.out().write(JsonLine("input").add("action", "back").add("by", "bot"));
    _session.host().pressKey(engine::KeyCode::Back);
}

bool Bot::tryBomb() {
    if (_session.frame() < _nextBombFrame) return false;
    BombControlor* bombs = BombControlor::getInstance();
    const Bomb* bomb = bombs->getCurrentBomb();
    if (bomb == nullptr || bomb->getCoolTime() > 0.0f || bombs->getIsUsingBomb() ||
        RoleControlor::getInstance()->isDropping()) {
        return false;
    }
    _nextBombFrame = _session.frame() + framesFor(kBombLookSeconds);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return false;
    const engine::Size size = _session.host().designSize();
    const engine::Vec2 place(size.width - kBombButtonInset, kBombButtonInset);
    for (const FoundButton& candidate : shownButtons(*scene)) {
        if (candidate.point.distance(place) <= kBombButtonReach) {
            tapAt(candidate.point, "bomb");
            _nextBombFrame = _session.frame() + framesFor(_settings.bombRetrySeconds);
            return true;
        }
    }
    return false;
}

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
    LiveCounts::sample().addTo(line);
    _session.out().write(line);
}

void Bot::writeSummary() {
    JsonLine line("summary");
    line.add("reason", _stopReason)
        .add("seconds", _session.seconds())
        .add("depth", _session.depth())
        .add("totalLength", MapControlor::getInstance()->getTotalLength())
        .add("taps", _taps)
        .add("bombs", _bombsUsed)
        .add("gifts", _session.tracker().giftsOpened())
        .add("dialogsClosed", _dialogsClosed);
    rapidjson::Value milestones(rapidjson::kArrayType);
    for (const Milestone& milestone : _session.tracker().milestones()) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("name", jsonString(milestone.name, line.allocator()), line.allocator());
        entry.AddMember("t", jsonNumber(milestone.seconds), line.allocator());
        entry.AddMember("depth", jsonNumber(milestone.depth), line.allocator());
        milestones.PushBack(entry, line.allocator());
    }
    line.add("milestones", milestones);
    _session.out().write(line);
}

}  // namespace sim

#include "engine/base/Scheduler.h"

#include <algorithm>

namespace engine {

// Entries are shared so that a callback that unschedules itself (or destroys its target)
// cannot free the entry that is running it; removal only marks, the sweep erases.
struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    Callback callback;
    bool removed = false;
};

struct Scheduler::Timer {
    std::string key;
    Callback callback;
    float interval = 0.0f;
    unsigned int repeat = 0;  // calls left after the next one (kRepeatForever: no end)
    float delay = 0.0f;
    float elapsed = 0.0f;
    bool delayDone = false;
    bool removed = false;
};

struct Scheduler::TargetTimers {
    std::vector<std::shared_ptr<Timer>> timers;
    // A target first scheduled while the timers run waits for the next frame (one scheduled
    // by a per-frame update still runs its timers in this one).
    bool addedDuringUpdate = false;
};

namespace {
// Float accumulation must not push a timer one frame late.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback update) {
    if (paused) _pausedTargets.insert(target);
    if (const auto found = _updateByTarget.find(target); found != _updateByTarget.end()) {
        if (!found->second->removed) {
            if (found->second->priority == priority) return;
            found->second->removed = true;
        }
        _updateByTarget.erase(found);
    }
    auto entry = std::make_shared<UpdateEntry>(UpdateEntry{target, priority, std::move(update), false});
    _updateByTarget[target] = entry;
    if (_updating) {
        // The walk runs over the list itself: an entry added now joins it after the walk.
        _addedUpdates.push_back(std::move(entry));
        return;
    }
    insertUpdate(std::move(entry));
}

void Scheduler::insertUpdate(std::shared_ptr<UpdateEntry> entry) {
    const int priority = entry->priority;
    const auto position = std::find_if(_updates.begin(), _updates.end(),
                                       [priority](const auto& e) { return e->priority > priority; });
    _updates.insert(position, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    const auto found = _updateByTarget.find(target);
    if (found == _updateByTarget.end()) return;
    found->second->removed = true;
    _updateByTarget.erase(found);
    if (!_updating) collectRemovedUpdates();
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (paused) _pausedTargets.insert(target);
    auto& slot = _timersByTarget[target];
    if (!slot) {
        slot = std::make_shared<TargetTimers>();
        slot->addedDuringUpdate = _walkingTimers;
    }
    for (auto& timer : slot->timers) {
        if (timer->key == key && !timer->removed) {
            timer->interval = interval;
            timer->repeat = repeat;
            timer->delay = delay;
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->delayDone = delay <= 0.0f;
    slot->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    const auto found = _timersByTarget.find(target);
    if (found == _timersByTarget.end()) return;
    auto& timers = found->second->timers;
    for (auto& timer : timers) {
        if (timer->key == key) timer->removed = true;
    }
    if (!_updating) {
        std::erase_if(timers, [](const auto& t) { return t->removed; });
        if (timers.empty()) _timersByTarget.erase(found);
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const auto found = _timersByTarget.find(target);
    if (found == _timersByTarget.end()) return false;
    return std::any_of(found->second->timers.begin(), found->second->timers.end(),
                       [&key](const auto& t) { return t->key == key && !t->removed; });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    if (const auto found = _timersByTarget.find(target); found != _timersByTarget.end()) {
        for (auto& timer : found->second->timers) timer->removed = true;
        if (!_updating) _timersByTarget.erase(found);
    }
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& entry : _updates) entry->removed = true;
    _updateByTarget.clear();
    for (auto& [target, slot] : _timersByTarget) {
        for (auto& timer : slot->timers) timer->removed = true;
    }
    for (auto& entry : _addedUpdates) entry->removed = true;
    if (!_updating) {
        _updates.clear();
        _timersByTarget.clear();
    }
    _pausedTargets.clear();
}

void Scheduler::pauseTarget(const void* target) { _pausedTargets.insert(target); }
void Scheduler::resumeTarget(const void* target) { _pausedTargets.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return _pausedTargets.contains(target); }

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard lock(_mainThreadMutex);
    _mainThreadFunctions.push_back(std::move(function));
}

void Scheduler::runMainThreadFunctions() {
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard lock(_mainThreadMutex);
        pending.swap(_mainThreadFunctions);
    }
    for (auto& function : pending) function();
}

void Scheduler::collectRemovedUpdates() {
    std::erase_if(_updates, [](const auto& e) { return e->removed; });
}

void Scheduler::update(float rawDt) {
    runMainThreadFunctions();
    const float dt = rawDt * _timeScale;
    _updating = true;

    // Per-frame updates. Entries scheduled during the walk wait in _addedUpdates and removed
    // ones are only marked, so the list does not change under the walk and needs no copy.
    for (const auto& entry : _updates) {
        if (!entry->removed && !_pausedTargets.contains(entry->target)) entry->callback(dt);
    }

    // Timers, target by target. Nothing is erased while _updating is set, so the map's nodes
    // and each target's timers stay put; timers appended during the walk lie past `count`.
    _walkingTimers = true;
    for (auto& [target, slot] : _timersByTarget) {
        if (slot->addedDuringUpdate || _pausedTargets.contains(target)) continue;
        const std::size_t count = slot->timers.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A raw pointer: the callback may append to the vector and move its shared_ptrs.
            Timer* const timer = slot->timers[i].get();
            if (timer->removed) continue;
            timer->elapsed += dt;
            if (!timer->delayDone) {
                if (timer->elapsed + kTimeEpsilon < timer->delay) continue;
                timer->delayDone = true;
                timer->elapsed = std::max(0.0f, timer->elapsed - timer->delay);
            } else if (timer->elapsed + kTimeEpsilon < timer->interval) {
                continue;
            } else {
                timer->elapsed = std::max(0.0f, timer->elapsed - timer->interval);
            }
            const float callDt = timer->interval > 0.0f ? timer->interval : dt;
            const bool last = timer->repeat == 0;
            if (!last && timer->repeat != kRepeatForever) --timer->repeat;
            if (last) timer->removed = true;
            timer->callback(callDt);
            if (_pausedTargets.contains(target)) break;
        }
    }

    _walkingTimers = false;
    _updating = false;
    collectRemovedUpdates();
    std::vector<std::shared_ptr<UpdateEntry>> added;
    added.swap(_addedUpdates);
    for (auto& entry : added) {
        if (!entry->removed) insertUpdate(std::move(entry));
    }
    for (auto it = _timersByTarget.begin(); it != _timersByTarget.end();) {
        it->second->addedDuringUpdate = false;
        std::erase_if(it->second->timers, [](const auto& t) { return t->removed; });
        it = it->second->timers.empty() ? _timersByTarget.erase(it) : std::next(it);
    }
}

}  // namespace engine

// Per-frame updates and timed callbacks, keyed by target, plus a queue of functions that
// other threads hand to the main thread.
#pragma once

#include <climits>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Repeat count of a callback that never stops by itself.
inline constexpr unsigned int kRepeatForever = UINT_MAX - 1;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One update per frame for the target; lower priorities run first, equal ones in the order
    // they were scheduled. Scheduling again changes nothing but the priority.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback update);
    void unscheduleUpdate(const void* target);

    // Calls `callback` every `interval` seconds (0: every frame) after `delay`, 1 + `repeat`
    // times in all (kRepeatForever: until unscheduled). Scheduling an existing key again
    // replaces its interval, repeat and delay.
    void schedule(Callback callback, const void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    // A paused target's updates and callbacks do not run; their timers do not advance.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: `function` runs on the main thread at the start of the next update.
    void performFunctionInMainThread(std::function<void()> function);
    // Runs what other threads handed over so far (update() starts with it; a paused director
    // calls it alone so that results still arrive while the world is frozen).
    void runMainThreadFunctions();

    // Scales the dt that every update and timer sees (1 by default).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    struct TargetTimers;

    void collectRemovedUpdates();
    void insertUpdate(std::shared_ptr<UpdateEntry> entry);

    float _timeScale = 1.0f;
    std::list<std::shared_ptr<UpdateEntry>> _updates;         // kept sorted by priority
    std::vector<std::shared_ptr<UpdateEntry>> _addedUpdates;  // scheduled during the walk
    std::unordered_map<const void*, std::shared_ptr<UpdateEntry>> _updateByTarget;
    std::map<const void*, std::shared_ptr<TargetTimers>> _timersByTarget;
    std::unordered_set<const void*> _pausedTargets;
    bool _updating = false;
    bool _walkingTimers = false;

    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadFunctions;
};

}  // namespace engine

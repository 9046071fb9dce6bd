/*
 * Runs queued loads one after another from a scheduler step. Entries are added first, start()
 * schedules update(), and each step does one thing: starts the front load, waits for it, drops it,
 * or finishes. The `done` flag inside the queued entry is the only signal from a loader back to
 * the queue.
 */
#include "game/scene/LoaderQueue.h"

#include <memory>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "game/base/GameObjects.h"

namespace {

engine::Director& director() { return *engine::Director::getInstance(); }

LoaderQueue* s_instance = nullptr;

}  // namespace

LoaderQueue* LoaderQueue::getInstance() {
    return GameObjects::instance(s_instance, "LoaderQueue",
                                 [] { return std::unique_ptr<LoaderQueue>(new LoaderQueue()); });
}

// The scheduled step captures `this`, so it must not outlive the queue.
LoaderQueue::~LoaderQueue() {
    if (_running) director().getScheduler()->unscheduleUpdate(this);
}

// The queue stores a copy, so it is the copy's `done` that counts, not the one in the caller's
// entry.
void LoaderQueue::addResources(const LoaderInfo& info) { _queue.push_back(info); }

void LoaderQueue::start(std::function<void()> onFinished) {
    if (!onFinished) {
        engine::logWarning("LoaderQueue::start without a finishing call: the queue is not started");
        return;
    }
    _onFinished = std::move(onFinished);
    _running = true;
    director().getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
}

// Two loads that finish at once take five steps: start A, drop A, start B, drop B, finish.
void LoaderQueue::update(float) {
    if (_queue.empty()) {
        // Unschedule first: the finishing call may queue more work and start again.
        auto finished = std::move(_onFinished);
        // A moved-from std::function has no specified content, so it is emptied explicitly before
        // the finishing call can set a new one.
        _onFinished = nullptr;
        _running = false;
        director().getScheduler()->unscheduleUpdate(this);
        if (finished) finished();
        return;
    }
    LoaderInfo& front = _queue.front();
    if (front.done) {
        _queue.pop_front();
        return;
    }
    if (front.started) return;
    front.started = true;
    if (front.loader) {
        front.loader(front.done);
    } else {
        engine::logWarning("LoaderQueue: an entry without a loader is skipped");
        // Marked done so that the next step drops it; otherwise the queue would wait on it for
        // good.
        front.done = true;
    }
}

void LoaderQueue::clear() {
    _queue.clear();
    _onFinished = nullptr;
    if (_running) director().getScheduler()->unscheduleUpdate(this);
    _running = false;
}

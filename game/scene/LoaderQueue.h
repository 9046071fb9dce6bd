// The background loading queue: one load in flight at a time, started from a per-frame step,
// with one call when the queue has run empty.
#pragma once

#include <deque>
#include <functional>

#include "game/scene/LoaderInfo.h"

class LoaderQueue {
public:
    // Made on first use and held by GameObjects until the next reset. Needs the director first
    // (its scheduler runs the frame step), which the engine makes on demand.
    static LoaderQueue* getInstance();
    virtual ~LoaderQueue();
    LoaderQueue(const LoaderQueue&) = delete;
    LoaderQueue& operator=(const LoaderQueue&) = delete;

    void addResources(const LoaderInfo& info);
    // Schedules the frame step every frame; `onFinished` (which must be set) replaces any
    // earlier one and is called once when the queue has run empty.
    void start(std::function<void()> onFinished);
    // One frame: start the front load, drop it once done, or finish when empty.
    void update(float dt);

    bool isRunning() const { return _running; }
    std::size_t size() const { return _queue.size(); }
    // Forgets every entry and stops the frame step (tests, starting over).
    void clear();

private:
    LoaderQueue() = default;

    // A deque keeps every entry in place while others are added at the back or the front one
    // is removed, so the `done` a running loader holds stays valid until its entry goes.
    std::deque<LoaderInfo> _queue;
    std::function<void()> _onFinished;
    bool _running = false;
};

// The game's one LoaderQueue, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline LoaderQueue& loaderQueue() { return *LoaderQueue::getInstance(); }

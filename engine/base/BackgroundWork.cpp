/*
 * Gets work off the caller's hands, on a detached thread or, without threads, through a
 * main-thread queue. The queue keeps at most one request pending with the scheduler: the push that
 * makes it non-empty asks for a run, and each run asks again while pieces remain.
 */
#include "engine/base/BackgroundWork.h"

#include <deque>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Single-threaded builds: the pieces waiting for their frame, oldest first.
std::deque<std::function<void()>>& mainThreadQueue() {
    static std::deque<std::function<void()>> queue;
    return queue;
}

void runNextQueuedPiece() {
    auto& queue = mainThreadQueue();
    if (queue.empty()) return;
    std::function<void()> work = std::move(queue.front());
    queue.pop_front();
    // The next piece waits for the next frame, also when this one queues more.
    if (!queue.empty())
        Director::getInstance()->getScheduler()->performFunctionInMainThread(runNextQueuedPiece);
    // Runs last, when the queue and the pending request already agree. With A and B queued, A's
    // run has asked for B's frame; if A now adds C, the size is 2 and no second request is made.
    work();
}

}  // namespace

void runInLaterFrames(std::function<void()> work) {
    if (!work) return;
    auto& queue = mainThreadQueue();
    queue.push_back(std::move(work));
    if (queue.size() == 1)
        Director::getInstance()->getScheduler()->performFunctionInMainThread(runNextQueuedPiece);
}

void runInBackground(std::function<void()> work) {
    if (!work) return;
    if constexpr (!platformHasThreads()) {
        runInLaterFrames(std::move(work));
        return;
    }
    // Shared with the thread's lambda so that the work still exists for the catch branch when the
    // thread cannot start.
    auto shared = std::make_shared<std::function<void()>>(std::move(work));
    try {
        std::thread([shared] { (*shared)(); }).detach();
    } catch (const std::system_error& error) {
        logWarning("no thread for background work (%s); doing it now", error.what());
        (*shared)();
    }
}

}  // namespace engine

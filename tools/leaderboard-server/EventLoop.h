// One thread's epoll loop, shared by everything that thread serves: the HTTP connections and the
// connections to the score store. Work that is cheaper in bulk (writing the store's pipelined
// commands) waits for the end of a turn, when every ready socket has been read.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace leaderboard {

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;

    // Whoever owns a descriptor the loop waits on.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        virtual void onReady(int fd, std::uint32_t events) = 0;
    };

    // Throws std::runtime_error when the system has no epoll or eventfd left to give.
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // `watcher` must outlive the watch (until forget()). Events of a forgotten descriptor that
    // were already waiting are dropped, never delivered to its next owner's watcher.
    void watch(int fd, std::uint32_t events, Watcher& watcher);
    void change(int fd, std::uint32_t events);
    void forget(int fd);

    // Called at the end of every turn (and at least every tick while idle), with the time the
    // turn began.
    void everyTurn(const void* owner, std::function<void(Clock::time_point)> callback);
    // Runs `task` once, at the first turn's end at or after `when` (late by up to a tick).
    void at(Clock::time_point when, const void* owner, std::function<void()> task);
    // Drops the callbacks and tasks of `owner`, which must do so before it goes while the loop
    // lives on. Not from inside one of its own callbacks.
    void release(const void* owner);

    // Turns until `stopping` is set and wake() called (or the next tick passes).
    void run(const std::atomic<bool>& stopping);
    // Ends the current wait at once. Only writes to an eventfd: safe from any thread and from a
    // signal handler.
    void wake();

    // How long a turn waits for events when nothing happens.
    static constexpr std::chrono::milliseconds kTick{50};

private:
    int _epoll = -1;
    int _wake = -1;
    struct Watch {
        Watcher* watcher = nullptr;
        // Tells this watch's events from those of an earlier owner of the same descriptor.
        std::uint32_t generation = 0;
    };
    std::unordered_map<int, Watch> _watches;
    std::uint32_t _generations = 0;
    struct TurnCallback {
        const void* owner;
        std::function<void(Clock::time_point)> callback;
    };
    struct Task {
        const void* owner;
        std::function<void()> run;
    };
    std::vector<TurnCallback> _everyTurn;
    std::multimap<Clock::time_point, Task> _timers;
};

}  // namespace leaderboard

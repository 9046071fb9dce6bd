/*
 * Runs one thread's epoll wait, hands each ready descriptor to its watcher, then runs due timers
 * and the end-of-turn callbacks. Every watch gets a generation number that travels inside the
 * epoll event, so run() can match an event to the current watch before calling onReady(). wake()
 * writes to an eventfd registered with the same epoll set, which ends a wait early. The watch,
 * callback and timer tables have no lock.
 */
#include "tools/leaderboard-server/EventLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace leaderboard {
namespace {

// The wake-up descriptor's events carry this instead of a descriptor and generation.
constexpr std::uint64_t kWakeToken = ~std::uint64_t{0};

std::uint64_t tokenOf(int fd, std::uint32_t generation) {
    // Generation 3 on descriptor 7 gives 0x0000000300000007; run() splits it back the same way.
    return std::uint64_t{generation} << 32 | static_cast<std::uint32_t>(fd);
}

}  // namespace

EventLoop::EventLoop() : _epoll(epoll_create1(EPOLL_CLOEXEC)), _wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (_epoll < 0 || _wake < 0) {
        // Copied before the close() calls below, which may overwrite errno. The destructor does
        // not run when a constructor throws, hence the closing here.
        const std::string why = std::strerror(errno);
        for (int fd : {_epoll, _wake})
            if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot create an event loop: " + why);
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeToken;
    epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &event);
}

EventLoop::~EventLoop() {
    ::close(_wake);
    ::close(_epoll);
}

void EventLoop::watch(int fd, std::uint32_t events, Watcher& watcher) {
    // Generation 0 is never handed out, so the wake-up token cannot collide with a watch.
    if (++_generations == 0xffffffffu) _generations = 1;
    _watches[fd] = {&watcher, _generations};
    epoll_event event{};
    event.events = events;
    event.data.u64 = tokenOf(fd, _generations);
    epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event);
}

void EventLoop::change(int fd, std::uint32_t events) {
    const auto found = _watches.find(fd);
    if (found == _watches.end()) return;
    epoll_event event{};
    event.events = events;
    // Keeps the generation, so events already fetched for this watch still reach it.
    event.data.u64 = tokenOf(fd, found->second.generation);
    epoll_ctl(_epoll, EPOLL_CTL_MOD, fd, &event);
}

void EventLoop::forget(int fd) {
    // Call before closing `fd`: EPOLL_CTL_DEL needs an open descriptor.
    if (_watches.erase(fd) > 0) epoll_ctl(_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

void EventLoop::everyTurn(const void* owner, std::function<void(Clock::time_point)> callback) {
    _everyTurn.push_back({owner, std::move(callback)});
}

void EventLoop::at(Clock::time_point when, const void* owner, std::function<void()> task) {
    _timers.emplace(when, Task{owner, std::move(task)});
}

void EventLoop::release(const void* owner) {
    std::erase_if(_everyTurn, [owner](const TurnCallback& turn) { return turn.owner == owner; });
    std::erase_if(_timers, [owner](const auto& timer) { return timer.second.owner == owner; });
}

void EventLoop::run(const std::atomic<bool>& stopping) {
    epoll_event events[256];
    while (!stopping.load()) {
        const int count =
            epoll_wait(_epoll, events, static_cast<int>(std::size(events)), static_cast<int>(kTick.count()));
        const auto now = Clock::now();
        // A failed wait, such as one interrupted by a signal, gives -1 and skips this loop, but
        // timers and callbacks still run.
        for (int i = 0; i < count && !stopping.load(); ++i) {
            const std::uint64_t token = events[i].data.u64;
            if (token == kWakeToken) {
                std::uint64_t ignored = 0;
                // Resets the eventfd counter; otherwise it would stay readable and end every later
                // wait at once.
                [[maybe_unused]] const auto got = ::read(_wake, &ignored, sizeof ignored);
                continue;
            }
            const int fd = static_cast<int>(token & 0xffffffffu);
            const auto found = _watches.find(fd);
            // If an earlier event in this batch closed descriptor 7 and a new watch reused it, the
            // old generation no longer matches.
            if (found == _watches.end() || found->second.generation != token >> 32) continue;
            found->second.watcher->onReady(fd, events[i].events);
        }
        if (stopping.load()) break;
        // Timers first: what they send goes out with the rest of the turn's work.
        while (!_timers.empty() && _timers.begin()->first <= now) {
            // Moved out and erased first, so the task may itself call at().
            auto task = std::move(_timers.begin()->second.run);
            _timers.erase(_timers.begin());
            task();
        }
        for (std::size_t i = 0; i < _everyTurn.size(); ++i) _everyTurn[i].callback(now);
    }
}

void EventLoop::wake() {
    const std::uint64_t one = 1;
    // Several writes before the loop reads add up to one wake-up.
    [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof one);
}

}  // namespace leaderboard

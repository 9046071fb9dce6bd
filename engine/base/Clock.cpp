/*
 * Keeps frame time and a chain of manual wall clocks in one state behind one mutex. Wall time
 * comes from the head of the chain, or from the system clock when the chain is empty. Advancing a
 * frame adds its delta to the frame total and to those clocks in the chain that follow frames.
 * Constructing a manual clock puts it at the head, and destroying it takes it out wherever it
 * stands.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    // Innermost live manual clock; each one links to the source it replaced.
    ManualWallClock* manual = nullptr;
    double frameSeconds = 0.0;
    std::uint64_t frameCount = 0;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
ClockState& state() {
    static ClockState instance;
    return instance;
}

double systemWallSeconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

}  // namespace

double Clock::wallSeconds() {
    ClockState& s = state();
    {
        // Held while the value is read too: the destructor unlinks under the same mutex, so the
        // clock cannot vanish between the two reads.
        std::lock_guard lock(s.mutex);
        if (s.manual != nullptr) return s.manual->_seconds;
    }
    return systemWallSeconds();
}

void Clock::advanceFrame(float dt) {
    // NaN compares false with everything, so the sign test alone would let it through and
    // frameSeconds would stay NaN until a reset.
    if (!std::isfinite(dt) || dt < 0.0f) {
        logWarning("Clock: ignoring frame delta %f (must be finite and not negative)",
                   static_cast<double>(dt));
        dt = 0.0f;
    }
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.frameSeconds += dt;
    ++s.frameCount;
    // Every following clock moves, not only the innermost: when an inner clock goes away, the
    // outer one must show the time that passed meanwhile.
    for (ManualWallClock* clock = s.manual; clock != nullptr; clock = clock->_previous) {
        if (clock->_follow == ManualWallClock::FollowFrames::Yes) clock->_seconds += dt;
    }
}

double Clock::frameSeconds() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    return s.frameSeconds;
}

std::uint64_t Clock::frameCount() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    return s.frameCount;
}

void Clock::reset() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.frameSeconds = 0.0;
    s.frameCount = 0;
}

ManualWallClock::ManualWallClock(double startSeconds, FollowFrames follow) : _follow(follow) {
    if (std::isfinite(startSeconds)) {
        _seconds = startSeconds;
    } else {
        logWarning("ManualWallClock: start time %f is not finite; starting at 0", startSeconds);
    }
    // Linked only now, with _seconds already set, because other threads can read the clock as soon
    // as it is in the chain.
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    _previous = s.manual;
    s.manual = this;
}

ManualWallClock::~ManualWallClock() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    // Usually this is the innermost clock; unlinking from the middle keeps the chain sound
    // when scoped clocks end out of order.
    ManualWallClock** link = &s.manual;
    while (*link != nullptr && *link != this) link = &(*link)->_previous;
    // Because link points at the pointer that leads here, head and middle need no separate cases.
    // With C over B over A, destroying B makes C's _previous A, and C stays the active clock.
    if (*link == this) *link = _previous;
}

void ManualWallClock::set(double seconds) {
    if (!std::isfinite(seconds)) {
        logWarning("ManualWallClock: ignoring time %f (not finite)", seconds);
        return;
    }
    std::lock_guard lock(state().mutex);
    _seconds = seconds;
}

void ManualWallClock::advance(double seconds) {
    if (!std::isfinite(seconds)) {
        logWarning("ManualWallClock: ignoring advance by %f (not finite)", seconds);
        return;
    }
    std::lock_guard lock(state().mutex);
    // A negative amount is accepted and moves the clock back.
    _seconds += seconds;
}

double ManualWallClock::seconds() const {
    std::lock_guard lock(state().mutex);
    return _seconds;
}

void ManualWallClock::setFollowFrames(FollowFrames follow) {
    std::lock_guard lock(state().mutex);
    _follow = follow;
}

bool ManualWallClock::followsFrames() const {
    std::lock_guard lock(state().mutex);
    return _follow == FollowFrames::Yes;
}

}  // namespace engine

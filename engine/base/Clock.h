// The one source of time: wall-clock seconds and accumulated frame time. Tests and the simulator
// replace the wall clock with a ManualWallClock so that time-based rules run deterministically.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    Clock() = delete;

    // Seconds since 1970: the innermost live ManualWallClock, else the system clock.
    // Safe to call from any thread.
    static double wallSeconds();

    // The director calls this once per frame with the frame's delta. A negative or non-finite
    // delta is logged and counts as zero (the frame itself still counts).
    static void advanceFrame(float dt);
    // Total seconds of all frames since start or the last reset.
    static double frameSeconds();
    static std::uint64_t frameCount();

    // Frame time and count back to zero. Live manual wall clocks stay in place (they are
    // scoped objects and restore themselves).
    static void reset();
};

// While alive, Clock::wallSeconds() answers this clock's value instead of the system clock.
// Clocks nest: destroying one restores whichever source was active before it. Create and
// destroy them on the main thread.
class ManualWallClock {
public:
    enum class FollowFrames : bool { No, Yes };

    // `startSeconds` is seconds since 1970. With FollowFrames::Yes the clock also moves on by
    // every Clock::advanceFrame delta, so a simulation can start at a chosen date and let time
    // pass with its frames.
    explicit ManualWallClock(double startSeconds, FollowFrames follow = FollowFrames::No);
    ~ManualWallClock();

    ManualWallClock(const ManualWallClock&) = delete;
    ManualWallClock& operator=(const ManualWallClock&) = delete;

    void set(double seconds);
    void advance(double seconds);
    double seconds() const;

    void setFollowFrames(FollowFrames follow);
    bool followsFrames() const;

private:
    friend class Clock;

    double _seconds = 0.0;
    FollowFrames _follow = FollowFrames::No;
    // The source that was active before this one; the chain is guarded by Clock's mutex.
    ManualWallClock* _previous = nullptr;
};

}  // namespace engine

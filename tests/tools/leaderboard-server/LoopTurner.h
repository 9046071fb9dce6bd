// An event loop that a test turns on its own thread until what it asked through the loop has
// been answered. A fault that never answers fails the test after a while instead of hanging it.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "tools/leaderboard-server/EventLoop.h"

namespace leaderboard::testing {

class LoopTurner {
public:
    EventLoop loop;

    // `ask(done)` starts the work; `done(Result)` is to be called once, from the loop.
    template <typename Result, typename Ask>
    std::optional<Result> answerOf(Ask&& ask, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        // Shared with the callback: an answer later than the patience must not write to a
        // stack frame that is gone.
        struct State {
            std::optional<Result> result;
            std::atomic<bool> answered{false};
        };
        const auto state = std::make_shared<State>();
        ask([state](Result given) {
            state->result = std::move(given);
            state->answered = true;
        });
        turnUntil(state->answered, patience);
        return state->answered ? state->result : std::nullopt;
    }

    // Turns until `done` is set, or for `patience` at most.
    void turnUntil(std::atomic<bool>& done, std::chrono::milliseconds patience) {
        if (done) return;
        std::atomic<bool> stop{false};
        loop.at(EventLoop::Clock::now() + patience, this, [&stop] { stop = true; });
        loop.everyTurn(this, [&](EventLoop::Clock::time_point) {
            if (done) stop = true;
        });
        // The work asked for is queued; the first turn sends it without waiting for a tick.
        loop.wake();
        loop.run(stop);
        loop.release(this);
    }
};

}  // namespace leaderboard::testing

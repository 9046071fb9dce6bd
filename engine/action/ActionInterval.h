// Actions that run over a span of time: progress is the elapsed share of the duration.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    // An elapsed time this close to the duration counts as complete, so that a sum of float frame
    // times ends the action on the frame where it should end rather than one frame later.
    static constexpr double kCompletionEpsilon = 1e-5;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    // Two-phase set-up for subclasses built with a default constructor. Always succeeds.
    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    // The first step after the start already counts its dt. A zero duration completes on it.
    void step(float dt) override;
    bool isDone() const override;

    float getElapsed() const { return static_cast<float>(_elapsed); }
    // Elapsed share of the duration in [0, 1]; exactly 1 once complete.
    float getProgress() const;

protected:
    ActionInterval() = default;
    explicit ActionInterval(float seconds) { setDuration(seconds); }

private:
    bool isComplete() const;

    // Double, so that thousands of frame times add up without drifting.
    double _elapsed = 0.0;
    bool _stepped = false;
};

}  // namespace engine

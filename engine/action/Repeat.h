// Runs an action a number of times in a row, or for ever.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/detail/SerialSteps.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Each pass restarts the inner action on the node as it is then, so relative actions add up over
// the passes. Time left over at the end of a pass carries into the next one.
class Repeat : public ActionInterval {
public:
    // Null action: logs and returns null. Zero times: logs and does nothing for no time.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    Repeat(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    // The reversed inner action, the same number of times.
    Repeat* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned int getTimes() const { return _times; }
    // Passes completed since the start.
    unsigned int getCompletedPasses() const { return static_cast<unsigned int>(_steps.completedCount()); }

private:
    detail::SerialSlot slotAt(std::size_t pass) const {
        return {_inner.get(), static_cast<double>(pass) * _inner->getDuration()};
    }

    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times;
    detail::SerialSteps _steps;
};

// Restarts its inner action whenever it completes; never done (stop it or remove it).
// An inner action of no duration runs once per step.
class RepeatForever : public Action {
public:
    // Null action: logs and returns null.
    static RepeatForever* create(ActionInterval* action);
    explicit RepeatForever(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace engine

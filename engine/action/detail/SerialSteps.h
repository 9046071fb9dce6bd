// Drives finite actions that lie end to end in time (the children of a sequence, the passes of a
// repeat) from the owner's elapsed time.
#pragma once

#include <cstddef>

#include "engine/action/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine::detail {

struct SerialSlot {
    FiniteTimeAction* action;
    double start;  // seconds from the owner's start
};

// Time is global to the row, so what one slot does not use carries into the next: a frame that
// crosses a boundary finishes the earlier slot and advances the later one by the rest. Slots run
// forward only: an ease that swings back does not re-enter a finished slot.
class SerialSteps {
public:
    void restart() {
        _next = 0;
        _nextStarted = false;
    }

    // Brings the row to `time` seconds: every slot that ends by then (within the completion
    // epsilon) is started if needed, completed with update(1) and stopped, in order; the slot that
    // contains `time` gets its local progress. `finishAll` completes every slot. Stops early when
    // something a slot did stopped the owner.
    template <typename SlotAt>
    void advance(Action& owner, std::size_t count, double time, bool finishAll, SlotAt slotAt) {
        const RefPtr<Action> keepAlive(&owner);
        while (_next < count) {
            Node* target = owner.getTarget();
            if (!target) return;
            const SerialSlot slot = slotAt(_next);
            if (!_nextStarted) {
                slot.action->startWithTarget(target);
                _nextStarted = true;
            }
            const double duration = slot.action->getDuration();
            if (!finishAll && duration > 0.0 &&
                slot.start + duration > time + ActionInterval::kCompletionEpsilon) {
                slot.action->update(static_cast<float>((time - slot.start) / duration));
                return;
            }
            slot.action->update(1.0f);
            // The slot's last update may have stopped the owner (a callback removing the node).
            // cppcheck-suppress identicalConditionAfterEarlyExit
            if (!owner.getTarget()) return;
            slot.action->stop();
            ++_next;
            _nextStarted = false;
        }
    }

    // Stops the slot that is running, if any.
    template <typename SlotAt>
    void stopCurrent(std::size_t count, SlotAt slotAt) {
        if (_nextStarted && _next < count) slotAt(_next).action->stop();
        _nextStarted = false;
    }

    std::size_t completedCount() const { return _next; }

private:
    std::size_t _next = 0;
    bool _nextStarted = false;
};

}  // namespace engine::detail

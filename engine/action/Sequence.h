// Runs finite actions one after another on the same node.
#pragma once

#include <concepts>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/action/detail/SerialSteps.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Each child starts when the one before it completes, reading the node as it is then. Time that
// one child leaves over in a frame carries into the next, so a delay followed by a call fires the
// call on the frame where the delay completes. Null children are skipped with a log line.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions>
    requires(std::convertible_to<Actions, FiniteTimeAction*>&&...) static Sequence* create(
        Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }

    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    // The reversed children in reverse order.
    Sequence* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return _actions; }

private:
    detail::SerialSlot slotAt(std::size_t index) const { return {_actions[index].get(), _starts[index]}; }

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _starts;
    detail::SerialSteps _steps;
};

}  // namespace engine

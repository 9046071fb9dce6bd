/*
 * Lays child actions end to end and plays them from one progress value. The constructor fixes each
 * child's start time, update turns progress into seconds, and SerialSteps starts, advances and
 * stops the children through slotAt.
 */
#include "engine/action/Sequence.h"

#include "engine/core/Log.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence(actions);
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            logWarning("Sequence: a null action in the list is skipped");
            continue;
        }
        _actions.emplace_back(action);
        // _starts stays parallel to _actions because a null child enters neither. Durations 1, 0
        // and 2 give starts 0, 1, 1 and a total of 3.
        _starts.push_back(total);
        total += action->getDuration();
    }
    setDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : _actions) copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) reversed.push_back((*it)->reverse());
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _steps.restart();
}

void Sequence::stop() {
    // Only a running child needs stopping: advance() has already stopped the finished ones.
    _steps.stopCurrent(_actions.size(), [this](std::size_t i) { return slotAt(i); });
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // At t = 1 the remaining children are completed whatever rounding did to the total.
    _steps.advance(*this, _actions.size(), static_cast<double>(t) * getDuration(), t >= 1.0f,
                   [this](std::size_t i) { return slotAt(i); });
}

}  // namespace engine

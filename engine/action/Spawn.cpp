/*
 * Runs several actions over one shared time span set by the longest of them. All children start
 * together, and update converts the overall progress into seconds and then into each child's own
 * progress. The _finished flags, parallel to _actions, keep update and stop away from children
 * that have completed.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn(actions);
    spawn->autorelease();
    return spawn;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            logWarning("Spawn: a null action in the list is skipped");
            continue;
        }
        _actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    _finished.assign(_actions.size(), false);
    setDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : _actions) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : _actions) {
        FiniteTimeAction* back = action->reverse();
        // Children of 1 s and 3 s reverse into a 2 s wait followed by the short one, beside the
        // long one running at once.
        const float wait = getDuration() - action->getDuration();
        if (wait > 0.0f) back = Sequence::create(DelayTime::create(wait), back);
        reversed.push_back(back);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (const auto& action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) _actions[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // A child's update may release the last outside reference to this spawn while the loop still
    // needs its members.
    const RefPtr<Action> keepAlive(this);
    const double time = static_cast<double>(t) * getDuration();
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        // No target means an earlier child's update stopped the spawn, so the rest must not run.
        if (!getTarget()) return;
        FiniteTimeAction* action = _actions[i].get();
        const double duration = action->getDuration();
        // A zero duration fails this test, which avoids the division and completes the child on
        // its first update. In a 4 s spawn at t = 0.125, a 1 s child gets 0.5.
        if (t < 1.0f && duration > 0.0 && duration > time + kCompletionEpsilon) {
            action->update(static_cast<float>(time / duration));
            continue;
        }
        action->update(1.0f);
        if (!getTarget()) return;
        action->stop();
        _finished[i] = true;
    }
}

}  // namespace engine

/*
 * Turns frame times into progress for update(), which subclasses implement.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _stepped = false;
}

void ActionInterval::step(float dt) {
    _stepped = true;
    // A negative dt counts as 0, so progress cannot run backwards.
    _elapsed += std::max(dt, 0.0f);
    update(getProgress());
}

bool ActionInterval::isComplete() const { return _elapsed + kCompletionEpsilon >= getDuration(); }

// A zero duration is complete from the start; `_stepped` still makes it wait for one step.
bool ActionInterval::isDone() const { return _stepped && isComplete(); }

float ActionInterval::getProgress() const {
    if (!_stepped) return 0.0f;
    // Also keeps a zero duration away from the division below.
    if (isComplete()) return 1.0f;
    return static_cast<float>(std::clamp(_elapsed / getDuration(), 0.0, 1.0));
}

}  // namespace engine

/*
 * Binds an action to its node and lets it go again, with stepping left empty for subclasses.
 */
#include "engine/action/Action.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

void FiniteTimeAction::setDuration(float seconds) {
    // The finite test is needed for NaN, which passes any sign comparison as false.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        logWarning("Action: duration %g is not a usable number of seconds; using 0",
                   static_cast<double>(seconds));
        seconds = 0.0f;
    }
    _duration = seconds;
}

}  // namespace engine

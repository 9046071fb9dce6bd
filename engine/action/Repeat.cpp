/*
 * Runs an inner action again and again. The counted form is itself an interval: it maps its
 * progress to a time across all passes and lets the serial steps find the pass that is due. The
 * endless form has no progress of its own; it steps the inner action directly and restarts it when
 * done. Cloning and reversing also clone or reverse the inner action.
 */
#include "engine/action/Repeat.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// ---- Repeat -----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        logWarning("Repeat::create: null action");
        return nullptr;
    }
    if (times == 0) logWarning("Repeat::create: repeating 0 times does nothing");
    return makeAutoreleased<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned int times) : _inner(action), _times(times) {
    // Needs a non-null action, which create() checks. The product is formed in double and rounded
    // to float once.
    setDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const { return create(_inner->reverse(), _times); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _steps.restart();
}

void Repeat::stop() {
    _steps.stopCurrent(_times, [this](std::size_t pass) { return slotAt(pass); });
    ActionInterval::stop();
}

void Repeat::update(float t) {
    // Three passes of 2 s last 6 s, with slots at 0, 2 and 4, so t = 0.5 is 3 s, one second into
    // the second pass. The end is flagged separately, so rounding of the time cannot hide it.
    _steps.advance(*this, _times, static_cast<double>(t) * getDuration(), t >= 1.0f,
                   [this](std::size_t pass) { return slotAt(pass); });
}

// ---- RepeatForever ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logWarning("RepeatForever::create: null action");
        return nullptr;
    }
    return makeAutoreleased<RepeatForever>(action);
}

RepeatForever::RepeatForever(ActionInterval* action) : _inner(action) {}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const { return create(_inner->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    const RefPtr<Action> keepAlive(this);
    _inner->step(dt);
    // The inner step can stop this action; without a target there is nothing to restart on.
    while (getTarget() && _inner->isDone()) {
        // With a 1 s inner action, a step of 2.5 s leaves 1.5 s and then 0.5 s, so two passes
        // finish and the third is halfway. The lower bound keeps a pass from being stepped
        // backwards.
        const float leftover = std::max(_inner->getElapsed() - _inner->getDuration(), 0.0f);
        _inner->stop();
        _inner->startWithTarget(getTarget());
        // A pass of no duration would loop here for ever; it waits for the next step instead.
        if (_inner->getDuration() <= ActionInterval::kCompletionEpsilon) return;
        _inner->step(leftover);
    }
}

}  // namespace engine

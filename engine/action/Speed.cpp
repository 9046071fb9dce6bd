/*
 * Wraps an interval action and feeds it scaled frame time, so at speed 2 a 3 s action takes 1.5 s.
 * Start and stop are passed on to the inner action.
 */
#include "engine/action/Speed.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        logWarning("Speed::create: null action");
        return nullptr;
    }
    return makeAutoreleased<Speed>(action, speed);
}

Speed::Speed(ActionInterval* action, float speed) : _inner(action) { setSpeed(speed); }

Speed* Speed::clone() const { return create(_inner->clone(), _speed); }

Speed* Speed::reverse() const { return create(_inner->reverse(), _speed); }

void Speed::setSpeed(float speed) {
    // NaN and infinity also become 0, which keeps them out of the product in step().
    if (!std::isfinite(speed) || speed < 0.0f) {
        logWarning("Speed: speed %g is not usable; using 0", static_cast<double>(speed));
        speed = 0.0f;
    }
    _speed = speed;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // The inner step may release the last outside reference to this object.
    const RefPtr<Action> keepAlive(this);
    _inner->step(dt * _speed);
}

}  // namespace engine

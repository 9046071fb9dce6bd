/*
 * Turns a node to an angle or by an angle. The absolute kind works out its signed turn once at the
 * start and follows it from there; the relative kind feeds its growing angle through a track so
 * other rotations are kept.
 */
#include "engine/action/RotateActions.h"

#include <cmath>

#include "engine/action/detail/ReverseFallback.h"
#include "engine/scene/Node.h"

namespace engine {

// ---- RotateTo ---------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}

RotateTo* RotateTo::clone() const { return create(getDuration(), _end); }

RotateTo* RotateTo::reverse() const {
    detail::logReverseIsClone("RotateTo");
    return clone();
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = target->getRotation();
    // The remainder lies between -180 and 180: from 350 to 10 the difference -340 becomes 20, so
    // the node turns forward through 370 instead of back.
    _turn = std::remainder(_end - _start, 360.0f);
}

void RotateTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // The last step lands on the angle asked for, not on an equivalent one a full turn away.
    target->setRotation(t == 1.0f ? _end : _start + _turn * t);
}

// ---- RotateBy ---------------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeAutoreleased<RotateBy>(duration, degrees);
}

RotateBy* RotateBy::clone() const { return create(getDuration(), _angle); }

RotateBy* RotateBy::reverse() const { return create(getDuration(), -_angle); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _track.start(target->getRotation());
}

void RotateBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // The angle is not reduced to the short way, so 720 makes two full turns.
    target->setRotation(_track.next(target->getRotation(), _angle * t));
    _track.written(target->getRotation());
}

}  // namespace engine

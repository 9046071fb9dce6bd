/*
 * Moves a node in a straight line, either by an offset or to a point. Both kinds read the node's
 * position at the start, so one action can be started again from a new place. The relative kind
 * goes through a track that leaves room for other movers; the absolute kind sets the position
 * outright.
 */
#include "engine/action/MoveActions.h"

#include "engine/action/detail/Interpolate.h"
#include "engine/action/detail/ReverseFallback.h"
#include "engine/scene/Node.h"

namespace engine {

// ---- MoveBy -----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeAutoreleased<MoveBy>(duration, delta);
}

MoveBy* MoveBy::clone() const { return create(getDuration(), _delta); }

MoveBy* MoveBy::reverse() const { return create(getDuration(), -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _track.start(target->getPosition());
}

void MoveBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // Passes the total offset so far: for a delta of (100, 0), t = 0.25 gives 25 and t = 0.5 gives
    // 50, of which the track adds only the new 25.
    const Vec2 position = _track.next(target->getPosition(), _delta * t);
    target->setPosition(position.x, position.y);
    _track.written(target->getPosition());
}

// ---- MoveTo -----------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& end) { return makeAutoreleased<MoveTo>(duration, end); }

MoveTo* MoveTo::clone() const { return create(getDuration(), _end); }

MoveTo* MoveTo::reverse() const {
    detail::logReverseIsClone("MoveTo");
    return clone();
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getPosition();
}

void MoveTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // Based on the recorded start, not the current position, so steps do not build up error.
    const Vec2 position = detail::lerp(_start, _end, t);
    target->setPosition(position.x, position.y);
}

}  // namespace engine

/*
 * Moves a node along a cubic curve. Each start records the node's position, and each update turns
 * progress t into a point on the curve. The relative form sends an offset through its track, while
 * the absolute form writes the point itself, so whatever else moved the node meanwhile is
 * overwritten.
 */
#include "engine/action/BezierActions.h"

#include "engine/action/detail/Interpolate.h"
#include "engine/action/detail/ReverseFallback.h"
#include "engine/scene/Node.h"

namespace engine {

// ---- BezierBy ---------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return makeAutoreleased<BezierBy>(duration, config);
}

BezierBy* BezierBy::clone() const { return create(getDuration(), _config); }

BezierBy* BezierBy::reverse() const {
    // Seen from the end point, the start is at -end and the control points swap roles.
    const Vec2& end = _config.endPosition;
    // With control points (1, 2) and (3, 2) and end (4, 0), the reverse gets (-1, 2), (-3, 2) and
    // (-4, 0).
    return create(getDuration(), {_config.controlPoint2 - end, _config.controlPoint1 - end, -end});
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _track.start(target->getPosition());
}

void BezierBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // The curve is taken from zero, so this is the whole offset since the start, not this step's
    // share.
    const Vec2 offset = detail::cubicBezier(Vec2::zero(), _config.controlPoint1, _config.controlPoint2,
                                            _config.endPosition, t);
    const Vec2 position = _track.next(target->getPosition(), offset);
    target->setPosition(position.x, position.y);
    // Reads the position back, so the track remembers what the node really holds, even if the
    // setter altered it.
    _track.written(target->getPosition());
}

// ---- BezierTo ---------------------------------------------------------------------------------

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return makeAutoreleased<BezierTo>(duration, config);
}

BezierTo* BezierTo::clone() const { return create(getDuration(), _config); }

BezierTo* BezierTo::reverse() const {
    detail::logReverseIsClone("BezierTo");
    return clone();
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getPosition();
}

void BezierTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    const Vec2 position =
        detail::cubicBezier(_start, _config.controlPoint1, _config.controlPoint2, _config.endPosition, t);
    target->setPosition(position.x, position.y);
}

}  // namespace engine

/*
 * Animates a node's X and Y scale, either to absolute end values or by factors on the scale it had
 * at the start. Both actions record the node's scales in startWithTarget, and each update blends
 * from those records to the end values, so update depends on that start having run. The blend is
 * written outright, so a scale set by other code between updates is overwritten.
 */
#include "engine/action/ScaleActions.h"

#include "engine/action/detail/Interpolate.h"
#include "engine/action/detail/ReverseFallback.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// A t above 1, as from an overshooting ease, goes past the end: from 1 to 2 at t = 1.1 gives 2.1.
void applyScale(Node* target, float startX, float startY, float endX, float endY, float t) {
    if (!target) return;
    target->setScaleX(detail::lerp(startX, endX, t));
    target->setScaleY(detail::lerp(startY, endY, t));
}

}  // namespace

// ---- ScaleTo ----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), _endX, _endY); }

ScaleTo* ScaleTo::reverse() const {
    detail::logReverseIsClone("ScaleTo");
    return clone();
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) { applyScale(getTarget(), _startX, _startY, _endX, _endY, t); }

// ---- ScaleBy ----------------------------------------------------------------------------------

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return makeAutoreleased<ScaleBy>(duration, factorX, factorY);
}

ScaleBy* ScaleBy::clone() const { return create(getDuration(), _factorX, _factorY); }

ScaleBy* ScaleBy::reverse() const {
    // One zero axis sends both to the fallback, because 1 / 0 would give an infinite factor.
    // Otherwise factor 2 becomes 0.5, which takes 3 to 6 and back to 3.
    if (_factorX == 0.0f || _factorY == 0.0f) {
        detail::logReverseIsClone("ScaleBy with a zero factor");
        return clone();
    }
    return create(getDuration(), 1.0f / _factorX, 1.0f / _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    applyScale(getTarget(), _startX, _startY, _startX * _factorX, _startY * _factorY, t);
}

}  // namespace engine

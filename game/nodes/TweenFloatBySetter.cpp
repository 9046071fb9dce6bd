/*
 * Moves a quantity from its value at the start of the run by a delta scaled with progress, reading
 * it through the getter before each write.
 */
#include "game/nodes/TweenFloatBySetter.h"

#include <utility>

#include "engine/core/Ref.h"

TweenFloatBySetter* TweenFloatBySetter::create(float duration, float value, Getter getter, Setter setter,
                                               bool isBy) {
    auto* tween = new TweenFloatBySetter();
    tween->initWithDuration(duration, value, std::move(getter), std::move(setter), isBy);
    tween->autorelease();
    return tween;
}

bool TweenFloatBySetter::initWithDuration(float duration, float value, Getter getter, Setter setter,
                                          bool isBy) {
    engine::ActionInterval::initWithDuration(duration);
    _value = value;
    _getter = std::move(getter);
    _setter = std::move(setter);
    _isBy = isBy;
    return true;
}

TweenFloatBySetter* TweenFloatBySetter::clone() const {
    return create(getDuration(), _value, _getter, _setter, _isBy);
}

TweenFloatBySetter* TweenFloatBySetter::reverse() const { return clone(); }

void TweenFloatBySetter::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so earlier steps count: an end value of 100 from 30
    // gives a delta of 70.
    const float start = _getter();
    _current = start;
    _previous = start;
    _delta = _isBy ? _value : _value - start;
}

void TweenFloatBySetter::update(float t) {
    if (!getTarget()) return;
    // With start 0 and delta 100, t 0.5 writes 50. If another writer makes it 70, the base becomes
    // 20 and t 0.6 writes 80.
    _current += _getter() - _previous;
    const float x = _current + t * _delta;
    _setter(x);
    _previous = x;
}

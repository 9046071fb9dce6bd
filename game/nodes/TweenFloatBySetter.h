// Tweens a value that is not a node property (the map position) through a getter and a setter,
// as a timed step of an action sequence.
#pragma once

#include <functional>

#include "engine/action/ActionInterval.h"

// Each step adds back whatever others changed since its last write, so several tweens (or a
// tween and direct writes) on one quantity add up instead of fighting. The node it runs on is
// only the carrier; the tween never touches it.
class TweenFloatBySetter : public engine::ActionInterval {
public:
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;

    // `value` is the change when `isBy`, else the end value. Both callables must be set.
    static TweenFloatBySetter* create(float duration, float value, Getter getter, Setter setter, bool isBy);

    TweenFloatBySetter() = default;
    bool initWithDuration(float duration, float value, Getter getter, Setter setter, bool isBy);

    TweenFloatBySetter* clone() const override;
    // Cannot run backwards: a reversed sequence replays the same tween.
    TweenFloatBySetter* reverse() const override;

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

private:
    bool _isBy = false;
    Getter _getter;
    Setter _setter;
    float _current = 0.0f;
    float _value = 0.0f;
    float _previous = 0.0f;
    float _delta = 0.0f;
};

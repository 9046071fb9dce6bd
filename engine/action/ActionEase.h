// Ease actions: they run an interval action with its progress bent by a curve of EaseCurves.h.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/EaseCurves.h"
#include "engine/core/RefPtr.h"

namespace engine {

// The base of every ease: same duration as the inner action, progress passed through ease(t).
class ActionEase : public ActionInterval {
public:
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return _inner.get(); }
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner);
    static bool checkInner(const ActionInterval* inner, const char* easeName);

private:
    RefPtr<ActionInterval> _inner;
};

using EaseCurve = float (*)(float t);
using RateEaseCurve = float (*)(float t, float rate);

// An ease with a fixed curve. Its reverse runs the reversed inner action with the mirror curve,
// which retraces the same motion backwards in time.
template <EaseCurve Curve, EaseCurve Mirror>
class CurveEase final : public ActionEase {
public:
    // Null action: logs and returns null.
    static CurveEase* create(ActionInterval* inner) {
        return checkInner(inner, "ease") ? makeAutoreleased<CurveEase>(inner) : nullptr;
    }
    explicit CurveEase(ActionInterval* inner) : ActionEase(inner) {}

    CurveEase* clone() const override { return create(getInnerAction()->clone()); }
    ActionEase* reverse() const override {
        return CurveEase<Mirror, Curve>::create(getInnerAction()->reverse());
    }
    float ease(float t) const override { return Curve(t); }
};

// An ease whose curve takes a rate (the power of the generic in/out eases).
template <RateEaseCurve Curve, RateEaseCurve Mirror>
class RateEase final : public ActionEase {
public:
    // Null action: logs and returns null.
    static RateEase* create(ActionInterval* inner, float rate) {
        return checkInner(inner, "rate ease") ? makeAutoreleased<RateEase>(inner, rate) : nullptr;
    }
    RateEase(ActionInterval* inner, float rate) : ActionEase(inner), _rate(rate) {}

    RateEase* clone() const override { return create(getInnerAction()->clone(), _rate); }
    ActionEase* reverse() const override {
        return RateEase<Mirror, Curve>::create(getInnerAction()->reverse(), _rate);
    }
    float ease(float t) const override { return Curve(t, _rate); }

    float getRate() const { return _rate; }

private:
    float _rate;
};

// t^rate, 1 - (1 - t)^rate, and the two joined at the middle.
using EaseIn = RateEase<ease::powerIn, ease::powerOut>;
using EaseOut = RateEase<ease::powerOut, ease::powerIn>;
using EaseInOut = RateEase<ease::powerInOut, ease::powerInOut>;

using EaseQuadraticActionIn = CurveEase<ease::quadraticIn, ease::quadraticOut>;
using EaseQuadraticActionOut = CurveEase<ease::quadraticOut, ease::quadraticIn>;
using EaseQuadraticActionInOut = CurveEase<ease::quadraticInOut, ease::quadraticInOut>;

using EaseQuarticActionIn = CurveEase<ease::quarticIn, ease::quarticOut>;
using EaseQuarticActionOut = CurveEase<ease::quarticOut, ease::quarticIn>;
using EaseQuarticActionInOut = CurveEase<ease::quarticInOut, ease::quarticInOut>;

using EaseExponentialIn = CurveEase<ease::exponentialIn, ease::exponentialOut>;
using EaseExponentialOut = CurveEase<ease::exponentialOut, ease::exponentialIn>;
using EaseExponentialInOut = CurveEase<ease::exponentialInOut, ease::exponentialInOut>;

using EaseBackIn = CurveEase<ease::backIn, ease::backOut>;
using EaseBackOut = CurveEase<ease::backOut, ease::backIn>;
using EaseBackInOut = CurveEase<ease::backInOut, ease::backInOut>;

using EaseSineIn = CurveEase<ease::sineIn, ease::sineOut>;
using EaseSineOut = CurveEase<ease::sineOut, ease::sineIn>;
using EaseSineInOut = CurveEase<ease::sineInOut, ease::sineInOut>;

}  // namespace engine

/*
 * Fades opacity from the value the node has at the start to a fixed end value. The full fades only
 * supply an end of 255 or 0 and reverse into each other.
 */
#include "engine/action/FadeActions.h"

#include "engine/action/detail/Interpolate.h"
#include "engine/action/detail/ReverseFallback.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}

FadeTo* FadeTo::clone() const { return create(getDuration(), _to); }

FadeTo* FadeTo::reverse() const {
    detail::logReverseIsClone("FadeTo");
    return clone();
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getOpacity();
}

void FadeTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // The difference is signed: from 200 to 50 it is -150, so halfway the opacity is about 125.
    target->setOpacity(detail::byteAt(_from, static_cast<float>(_to) - _from, t));
}

FadeIn* FadeIn::create(float duration) { return makeAutoreleased<FadeIn>(duration); }
FadeIn* FadeIn::clone() const { return create(getDuration()); }
// The reverse ends at 0, not at the opacity this fade started from.
FadeTo* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) { return makeAutoreleased<FadeOut>(duration); }
FadeOut* FadeOut::clone() const { return create(getDuration()); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

}  // namespace engine

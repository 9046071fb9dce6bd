/*
 * Animates a node's colour, towards a fixed colour or by signed channel changes. Both actions
 * record the node's colour when they start, and each update computes the channels afresh from that
 * record, so rounding does not build up from frame to frame. Colour changes made by other code in
 * between are overwritten.
 */
#include "engine/action/TintActions.h"

#include "engine/action/detail/Interpolate.h"
#include "engine/action/detail/ReverseFallback.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// The changes are floats so that they can be negative or exceed a byte. From 200 with a change of
// 100, t = 0.5 gives 250 and t = 1 stops at 255.
void applyTint(Node* target, const Color3B& from, float deltaRed, float deltaGreen, float deltaBlue,
               float t) {
    if (!target) return;
    target->setColor({detail::byteAt(from.r, deltaRed, t), detail::byteAt(from.g, deltaGreen, t),
                      detail::byteAt(from.b, deltaBlue, t)});
}

}  // namespace

// ---- TintTo -----------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    return makeAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

TintTo* TintTo::clone() const { return create(getDuration(), _to); }

TintTo* TintTo::reverse() const {
    detail::logReverseIsClone("TintTo");
    return clone();
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

// Going from 200 to 50 makes the change -150, so halfway the channel is 125.
void TintTo::update(float t) {
    applyTint(getTarget(), _from, static_cast<float>(_to.r) - _from.r, static_cast<float>(_to.g) - _from.g,
              static_cast<float>(_to.b) - _from.b, t);
}

// ---- TintBy -----------------------------------------------------------------------------------

TintBy* TintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                       std::int16_t deltaBlue) {
    return makeAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

TintBy* TintBy::clone() const { return create(getDuration(), _deltaRed, _deltaGreen, _deltaBlue); }

// Channels that hit a limit do not return to their old value: 200 plus 100 ends at 255, and the
// reverse takes that to 155.
TintBy* TintBy::reverse() const {
    return create(getDuration(), static_cast<std::int16_t>(-_deltaRed),
                  static_cast<std::int16_t>(-_deltaGreen), static_cast<std::int16_t>(-_deltaBlue));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintBy::update(float t) { applyTint(getTarget(), _from, _deltaRed, _deltaGreen, _deltaBlue, t); }

}  // namespace engine

/*
 * Counts a delay down by the frame time and calls the handler once it is used up.
 */
#include "game/nodes/RepeatForeverRandom.h"

#include <utility>

RepeatForeverRandom* RepeatForeverRandom::create(Handler handler, float firstDelay) {
    auto* action = new RepeatForeverRandom();
    action->initWithHandler(std::move(handler), firstDelay);
    action->autorelease();
    return action;
}

bool RepeatForeverRandom::initWithHandler(Handler handler, float firstDelay) {
    _handler = std::move(handler);
    _remaining = firstDelay;
    return true;
}

RepeatForeverRandom* RepeatForeverRandom::clone() const { return create(_handler, _remaining); }

RepeatForeverRandom* RepeatForeverRandom::reverse() const { return clone(); }

void RepeatForeverRandom::step(float dt) {
    _remaining -= dt;
    // The handler receives the overshoot: 0.02 left and a frame of 0.05 pass -0.03. Adding to it
    // keeps the average rhythm, while assigning drops the overshoot.
    if (_remaining <= 0.0f && _handler) _handler(getTarget(), _remaining);
}

// Calls a handler for ever at irregular intervals that the handler itself chooses (water
// bubbles and similar idle effects).
#pragma once

#include <functional>

#include "engine/action/ActionInterval.h"

class RepeatForeverRandom : public engine::ActionInterval {
public:
    // Gets the node and the delay to the next call; it must set the delay, or it is called
    // again on the next frame.
    using Handler = std::function<void(engine::Node* target, float& remaining)>;

    static RepeatForeverRandom* create(Handler handler, float firstDelay);

    RepeatForeverRandom() = default;
    bool initWithHandler(Handler handler, float firstDelay);

    // Copies carry the time left to the next call.
    RepeatForeverRandom* clone() const override;
    RepeatForeverRandom* reverse() const override;

    void step(float dt) override;
    bool isDone() const override { return false; }

    float getRemaining() const { return _remaining; }

private:
    Handler _handler;
    float _remaining = 0.0f;
};

// Tinting a node: to a colour, or by signed changes of its channels.
#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/core/Color.h"

namespace engine {

// Changes the colour from the node's colour at the start to `color`.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), _to(color) {}

    TintTo* clone() const override;
    // No meaningful reverse: logs once and returns a clone.
    TintTo* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _from;
    Color3B _to;
};

// Adds signed changes to the channels of the node's colour at the start (results kept in 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                          std::int16_t deltaBlue);
    TintBy(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue)
        : ActionInterval(duration), _deltaRed(deltaRed), _deltaGreen(deltaGreen), _deltaBlue(deltaBlue) {}

    TintBy* clone() const override;
    // A tint by the negated changes.
    TintBy* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::int16_t _deltaRed;
    std::int16_t _deltaGreen;
    std::int16_t _deltaBlue;
    Color3B _from;
};

}  // namespace engine

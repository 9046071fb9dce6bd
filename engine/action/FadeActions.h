// Fading a node's opacity to a value, or fully in or out.
#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"

namespace engine {

// Changes the opacity from the node's opacity at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), _to(opacity) {}

    FadeTo* clone() const override;
    // No meaningful reverse: logs once and returns a clone.
    FadeTo* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

    std::uint8_t getEndOpacity() const { return _to; }

private:
    std::uint8_t _from = 255;
    std::uint8_t _to;
};

// A fade to full opacity; its reverse is a FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// A fade to zero opacity; its reverse is a FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

}  // namespace engine

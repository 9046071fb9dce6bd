// Scaling a node to given scales or by factors, uniformly or per axis.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// Scales from the node's scales at the start to the given ones.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), _endX(scaleX), _endY(scaleY) {}

    ScaleTo* clone() const override;
    // No meaningful reverse: logs once and returns a clone.
    ScaleTo* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _startX = 1.0f;
    float _startY = 1.0f;
    float _endX;
    float _endY;
};

// Multiplies the node's scales at the start by the given factors.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY)
        : ActionInterval(duration), _factorX(factorX), _factorY(factorY) {}

    ScaleBy* clone() const override;
    // A scale by the inverse factors; a zero factor cannot be undone (logs once, returns a clone).
    ScaleBy* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _factorX;
    float _factorY;
    float _startX = 1.0f;
    float _startY = 1.0f;
};

}  // namespace engine

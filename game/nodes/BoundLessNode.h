// A scene node that keeps its logical map position apart from the small position the engine
// draws with, so that items millions of pixels deep are placed without float jitter.
#pragma once

#include "engine/core/Vec2.h"
#include "engine/scene/Node.h"

// The engine position is (x, y - baseY). Every position getter and setter of the engine node
// works on the logical position, so actions that move the node move it in map space.
class BoundLessNode : public engine::Node {
public:
    static BoundLessNode* create();

    void setPosition(float x, float y) override;
    using engine::Node::setPosition;
    const engine::Vec2& getPosition() const override;
    void getPosition(float* x, float* y) const override;
    float getPositionY() const override;

    // Takes a double because bases are computed from depths; stored as float.
    void setBaseY(double baseY);
    virtual float getBaseY() const;

    // Hands the engine the logical position relative to the base.
    void refreshPosition();

protected:
    BoundLessNode() = default;

private:
    float _baseY = 0.0f;
    engine::Vec2 _logicalPosition;
};

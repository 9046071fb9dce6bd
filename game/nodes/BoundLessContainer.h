// A map layer: holds BoundLessNode children and gives them all one shared base y, so that
// re-basing the layer when the map position changes moves every item view at once.
#pragma once

#include "engine/scene/Node.h"

class BoundLessNode;

class BoundLessContainer : public engine::Node {
public:
    static BoundLessContainer* create();

    // The node takes the current base before it joins, at the default z-order.
    void addBoundLessNode(BoundLessNode* node);

    virtual float getBaseY() const;
    // Re-bases every child that is a BoundLessNode; other children are left where they are.
    virtual void setBaseY(double baseY);

protected:
    BoundLessContainer() = default;

private:
    float _baseY = 0.0f;
};

/*
 * Stores the map position and gives the engine only its offset from the base; a change of either
 * one recomputes that offset.
 */
#include "game/nodes/BoundLessNode.h"

#include "engine/core/Ref.h"

BoundLessNode* BoundLessNode::create() {
    auto* node = new BoundLessNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void BoundLessNode::setPosition(float x, float y) {
    _logicalPosition = engine::Vec2(x, y);
    refreshPosition();
}

const engine::Vec2& BoundLessNode::getPosition() const { return _logicalPosition; }

// Either pointer may be null when only one coordinate is wanted.
void BoundLessNode::getPosition(float* x, float* y) const {
    if (x) *x = _logicalPosition.x;
    if (y) *y = _logicalPosition.y;
}

float BoundLessNode::getPositionY() const { return _logicalPosition.y; }

void BoundLessNode::setBaseY(double baseY) {
    _baseY = static_cast<float>(baseY);
    refreshPosition();
}

float BoundLessNode::getBaseY() const { return _baseY; }

void BoundLessNode::refreshPosition() {
    // With a logical y of -1000200 and a base of -1000000 the engine gets -200. The call names the
    // engine's class because this class's own setPosition would overwrite the logical position and
    // call back here without end.
    engine::Node::setPosition(_logicalPosition.x, _logicalPosition.y - _baseY);
}

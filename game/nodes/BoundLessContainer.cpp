/*
 * Passes one base y to its BoundLessNode children, both when a node joins and when the base
 * changes.
 */
#include "game/nodes/BoundLessContainer.h"

#include <vector>

#include "engine/core/RefPtr.h"
#include "game/nodes/BoundLessNode.h"

BoundLessContainer* BoundLessContainer::create() {
    auto* container = new BoundLessContainer();
    if (!container->init()) {
        delete container;
        return nullptr;
    }
    container->autorelease();
    return container;
}

void BoundLessContainer::addBoundLessNode(BoundLessNode* node) {
    if (!node) return;
    // Set before addChild, so the node is already placed by the layer's base when it joins.
    node->setBaseY(_baseY);
    addChild(node);
}

float BoundLessContainer::getBaseY() const { return _baseY; }

void BoundLessContainer::setBaseY(double baseY) {
    // Stored before the walk, so a node added by a child's refresh gets the new base through
    // addBoundLessNode although the copy below lacks it.
    _baseY = static_cast<float>(baseY);
    // A child's refresh may run code that changes the child list; walk a retained copy.
    std::vector<engine::RefPtr<engine::Node>> children;
    children.reserve(getChildren().size());
    for (engine::Node* child : getChildren()) children.emplace_back(child);
    for (const auto& child : children) {
        if (auto* boundLess = dynamic_cast<BoundLessNode*>(child.get())) boundLess->setBaseY(_baseY);
    }
}

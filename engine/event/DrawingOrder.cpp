#include "engine/event/DrawingOrder.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

void visitInDrawingOrder(Node& root, const std::function<void(Node&)>& visit) {
    root.sortAllChildren();
    const auto& children = root.getChildren();
    std::size_t index = 0;
    for (; index < children.size() && children[index]->getLocalZOrder() < 0; ++index) {
        visitInDrawingOrder(*children[index], visit);
    }
    visit(root);
    for (; index < children.size(); ++index) {
        visitInDrawingOrder(*children[index], visit);
    }
}

namespace {

// A node comes after its children below z-order 0 and before the others: among the places of
// its children it takes the one just past those below 0.
int ownSlot(Node& node) {
    node.sortAllChildren();
    const auto& children = node.getChildren();
    return static_cast<int>(std::find_if(children.begin(), children.end(),
                                         [](const Node* child) { return child->getLocalZOrder() >= 0; }) -
                            children.begin());
}

// The child's place among its siblings and its parent, which sits between the children below
// z-order 0 and the others.
int childSlot(Node& parent, const Node& child) {
    parent.sortAllChildren();
    const auto& children = parent.getChildren();
    const auto index =
        static_cast<int>(std::find(children.begin(), children.end(), &child) - children.begin());
    return child.getLocalZOrder() < 0 ? index : index + 1;
}

}  // namespace

std::vector<int> drawingOrderKey(Node& root, Node& node) {
    std::vector<Node*> upwards{&node};
    while (upwards.back() != &root) {
        Node* parent = upwards.back()->getParent();
        if (parent == nullptr) return {};
        upwards.push_back(parent);
    }
    std::vector<int> key;
    key.reserve(upwards.size());
    for (std::size_t i = upwards.size() - 1; i > 0; --i)
        key.push_back(childSlot(*upwards[i], *upwards[i - 1]));
    key.push_back(ownSlot(node));
    return key;
}

}  // namespace engine

#include "engine/event/DrawingOrder.h"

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

}  // namespace engine

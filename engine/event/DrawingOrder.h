// The order in which a scene graph is drawn, back to front; the dispatcher asks listeners
// bound to nodes in the reverse of it.
#pragma once

#include <functional>

namespace engine {

class Node;

// Calls `visit` for `root` and every node below it, back to front: for each node, its children
// with a local z-order below 0, then the node itself, then its other children. Children are
// sorted into draw order first, as drawing does. `visit` must not change the tree.
void visitInDrawingOrder(Node& root, const std::function<void(Node&)>& visit);

}  // namespace engine

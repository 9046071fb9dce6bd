// The order in which a scene graph is drawn, back to front; the dispatcher asks listeners
// bound to nodes in the reverse of it.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class Node;

// Calls `visit` for `root` and every node below it, back to front: for each node, its children
// with a local z-order below 0, then the node itself, then its other children. Children are
// sorted into draw order first, as drawing does. `visit` must not change the tree.
void visitInDrawingOrder(Node& root, const std::function<void(Node&)>& visit);

// Where `node` comes in visitInDrawingOrder(root): keys of two nodes compare as their places do
// (smaller is drawn earlier). Empty when `node` is not `root` nor below it. Costs the depth of
// `node`, not the size of the tree: a touch orders a handful of listeners among hundreds of
// nodes. Sorts the children of `node` and of the nodes above it, as drawing does.
std::vector<int> drawingOrderKey(Node& root, Node& node);

}  // namespace engine

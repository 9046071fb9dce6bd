// Copies of loaded node trees (the items of a list view): plain nodes, sprites, labels and
// widgets with their children.
#pragma once

namespace engine {

class Node;

// Autoreleased copy of `node` and its subtree; null for null. Actions, callbacks and listeners
// are not copied. Node kinds the cloner does not know are copied as plain nodes (logged once).
Node* cloneNode(const Node* node);
// The Node properties: name, tag, transform, size, anchor, visibility, colour, opacity.
void copyNodeProperties(const Node& from, Node& to);

}  // namespace engine

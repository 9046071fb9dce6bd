// What the dialog screens do with the nodes of their layouts: find them by path, put a string on
// whatever text node stands there, run the layout timelines, and stand armatures in for the
// placeholders a layout keeps for them.
#pragma once

#include <string>

#include "engine/core/Vec2.h"

namespace engine {
class Armature;
class Node;
class TimelineAction;
}  // namespace engine

namespace dialog_nodes {

// "bgContainer/title": child names from `root`; null (logged with the path) when a step is missing.
engine::Node* nodeAt(engine::Node* root, const std::string& path);

// Sets the string of a text widget, label or text field; other nodes are left alone.
void setString(engine::Node* node, const std::string& text);
// The same on one line no wider than `width` (in the node's parent), cut with an ellipsis.
void setStringOnOneLine(engine::Node* node, const std::string& text, float width);

// Runs the timeline of `csbFile` on the node and plays it once from frame 0. Null for a null node.
engine::TimelineAction* playTimelineOnce(engine::Node* node, const std::string& csbFile);
// Runs the timeline of `csbFile` on the node, stopped at `frame`. Null for a null node.
engine::TimelineAction* pauseTimelineAt(engine::Node* node, const std::string& csbFile, int frame);

// The node itself when it is an armature; otherwise an armature `armatureName` takes its place
// (parent, name, position, scale, z-order, visibility) and the placeholder leaves. Null for null.
engine::Armature* armatureInPlaceOf(engine::Node* node, const std::string& armatureName);

// Where a share sheet opens from: the point 40 above the button's origin, in world coordinates.
engine::Vec2 sharePoint(const engine::Node* button);

}  // namespace dialog_nodes

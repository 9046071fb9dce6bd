// The views of one map item, by its name and main type: rocks, the surface scene, ground
// segments (walls, interior, front cover, water bubbles and splashes), section lines, gifts and
// plain pictures.
#pragma once

namespace map_item_views {

// At most one node per layer, each a large-coordinate node at the item's depth tagged with its
// index. Nothing when the item's layer already holds a node of that index.
void build(int index);

}  // namespace map_item_views

// The views of the map: the hole light, the cover's clipping, the hole bottom, and the item
// views built while their items are near the window and removed once they leave it.
#pragma once

#include "game/world/DigWorld.h"

namespace engine {
class ClippingNode;
class Node;
class Sprite;
}  // namespace engine
class HoleBottomView;

class MapViews {
public:
    MapViews() = delete;

    // Builds the model if needed and adds the fixed nodes to the map view (the game
    // controller's): the hole light and its two particle systems, the clipping node the cover
    // layer moves into, and the hole-bottom view. Installs the item-view builder in the world's
    // hooks. Call once per model, after the map view is set.
    static void install();
    // The model's layer containers: one per member of the map's "layers", named after it, with
    // the model's base y, a child of `view` (when there is one) at the member's z-order. The
    // game installs it as the world's layer builder.
    static MapLayers buildLayers(engine::Node* view, float baseY);
    // Keeps the item views matched to the window [screen top, screen bottom + 25 m] and places
    // the hole bottom, its light and the cover's edge at the dig position.
    static void updateView();
    // Builds the views of one item, at most one node per layer, tagged with the index.
    static void addViewNode(int index);

    // The fixed nodes of the current map view (null before install).
    static engine::Sprite* getHoleLight();
    static engine::ClippingNode* getCoverClip();
    static HoleBottomView* getHoleBottomView();
};

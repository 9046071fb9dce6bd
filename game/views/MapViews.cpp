/*
 * Keeps the map's visible nodes in step with the digging. install sets the view hook, shows the
 * layers and adds the hole's fixed nodes, which are later found again by name in the map view.
 * updateView then removes item nodes outside the window, adds those that have come into it, and
 * moves the fixed nodes to the dig position. The order in which it visits layers and types is
 * cached and read anew at each install.
 */
#include "game/views/MapViews.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/data/JsonManager.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/nodes/BoundLessNode.h"
#include "game/nodes/CombineSprite.h"
#include "game/views/HoleBottomView.h"
#include "game/views/MapItemViews.h"
#include "game/world/GameControlor.h"
#include "game/world/MapConfig.h"
#include "game/world/MapControlor.h"

namespace {

// These names are the link to the fixed nodes: install sets them, the getters look them up, and a
// second install uses them to remove the old nodes.
constexpr const char* kHoleLightName = "hole light";
constexpr const char* kCoverClipName = "cover clip";
constexpr const char* kHoleBottomName = "hole bottom";
// Item views live down to this many metres below the screen.
constexpr float kWindowMargin = 25.0f;
constexpr std::uint8_t kHoleLightOpacity = 153;

engine::Node* mapView() { return GameControlor::getInstance()->getMapView(); }

engine::Node* fixedNode(const char* name) {
    engine::Node* view = mapView();
    // Null both before a map view exists and before install has added the node; callers check for
    // it.
    return view ? view->getChildByName(name) : nullptr;
}

const rapidjson::Value& mapRoot() { return JsonManager::getInstance()->getRootNode(map_config::kFileName); }

int layerZ(const std::vector<std::pair<std::string, int>>& layers, const std::string& name) {
    for (const auto& [layer, z] : layers) {
        if (layer == name) return z;
    }
    // A layer missing from the configuration gets z-order 0.
    return 0;
}

// What the per-frame update needs of the configuration, read once per install: reading it from
// the JSON every frame cost dozens of allocations a frame.
struct UpdateOrder {
    std::vector<std::string> layerNames;  // Sorted.
    std::vector<std::string> mainTypes;   // Sorted.
};

UpdateOrder readUpdateOrder() {
    UpdateOrder order;
    for (const auto& [name, z] : map_config::readLayers(mapRoot())) order.layerNames.push_back(name);
    for (const auto& [type, names] : map_config::readMainTypes(mapRoot())) order.mainTypes.push_back(type);
    std::sort(order.layerNames.begin(), order.layerNames.end());
    std::sort(order.mainTypes.begin(), order.mainTypes.end());
    return order;
}

std::optional<UpdateOrder>& installedOrder() {
    static std::optional<UpdateOrder> order;
    return order;
}

const UpdateOrder& updateOrder() {
    std::optional<UpdateOrder>& order = installedOrder();
    // Covers an update that comes before any install; after that the cached order is returned.
    if (!order) order = readUpdateOrder();
    return *order;
}

// Closed intervals overlap when their lengths together cover at least their union.
bool overlaps(float start, float length, float top, float bottom) {
    // An item at 10 of length 5 against a window from 12 to 40: the union is 30 and the lengths
    // add up to 33, so they overlap. An item at 0 of length 5 against 10 to 20 has a union of 20
    // but lengths of 15, so they do not.
    const float unionLength = std::max(start + length, bottom) - std::min(start, top);
    return length + (bottom - top) >= unionLength;
}

void addHoleLight(engine::Node* view, int z) {
    engine::Sprite* light = engine::Sprite::create("dong_jb.png");
    light->setName(kHoleLightName);
    light->setAnchorPoint({0.5f, 0.0f});
    light->setPosition(0, 0);
    light->setOpacity(kHoleLightOpacity);
    view->addChild(light, z);
    for (const char* plist : {"psi_ji_guang.plist", "psi_light_point.plist"}) {
        // A particle file that yields no system is skipped, and the light sprite stays.
        if (engine::ParticleSystem* glow = engine::ParticleSystem::create(plist)) {
            glow->setPosition(0, 300);
            view->addChild(glow, z);
        }
    }
}

// Puts the cover layer inside a clipping node, so the front cover is drawn only where the stencil
// lies. The stencil hangs by its top edge, which updateView keeps at the dig position; the cover
// above that point is cut away and the hole stays open to view.
void addCoverClip(engine::Node* view, int z) {
    const float height = engine::Director::getInstance()->getWinSize().height;
    CombineSprite* canvas = CombineSprite::create({640.0f, height}, {0, 0, 0, 1}, CombineAlphaMode::Max,
                                                  CombineColorMode::AlphaOnly);
    // If the canvas cannot be made, an empty sprite takes its place so that the clipping node
    // still has a stencil to position.
    engine::Sprite* stencil = canvas ? canvas->getSprite() : engine::Sprite::create();
    stencil->setAnchorPoint({0.5f, 1.0f});
    stencil->setPosition(0, 0);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setName(kCoverClipName);
    // The whole canvas clips, whatever its (nearly transparent) pixels hold.
    clip->setAlphaThreshold(1.0f);
    view->addChild(clip, z);
    if (BoundLessContainer* cover = mapModel().getLayer("cover")) {
        // Holds the layer while it has no parent between the two calls. Passing false to the
        // removal keeps its running actions, which a cleanup would stop.
        engine::RefPtr<engine::Node> keep(cover);
        cover->removeFromParentAndCleanup(false);
        clip->addChild(cover);
    }
}

}  // namespace

void MapViews::install() {
    MapControlor& map = mapModel();
    // Set before the view check, so the hook is in place even when there is no map view yet.
    DigWorld::hooks().views.addViewNode = [](int index) { addViewNode(index); };
    engine::Node* view = mapView();
    if (!view) return;
    map.showLayersIn(view);
    // A second install replaces the hole's nodes of the first; the first finds none.
    for (const char* name : {kHoleLightName, kCoverClipName, kHoleBottomName}) {
        if (engine::Node* old = view->getChildByName(name)) view->removeChild(old, true);
    }

    // Replaces the cached order, so that later updates follow the configuration this install has
    // read.
    installedOrder() = readUpdateOrder();
    const auto layers = map_config::readLayers(mapRoot());
    addHoleLight(view, layerZ(layers, "hole"));
    addCoverClip(view, layerZ(layers, "cover"));
    HoleBottomView* bottom = HoleBottomView::create();
    bottom->setName(kHoleBottomName);
    view->addChild(bottom, layerZ(layers, "role"));
}

MapLayers MapViews::buildLayers(engine::Node* view, float baseY) {
    // Without a map view yet (a save at the title), install() shows the layers when it comes.
    MapLayers layers;
    for (const auto& [name, zOrder] : map_config::readLayers(mapRoot())) {
        BoundLessContainer* layer = BoundLessContainer::create();
        layer->setName(name);
        layer->setBaseY(baseY);
        if (view) view->addChild(layer, zOrder);
        // The returned references keep the layers alive: each one is autoreleased and, when `view`
        // is null, has no parent to hold it.
        layers[name] = engine::RefPtr<BoundLessContainer>(layer);
    }
    return layers;
}

// dynamic_cast passes null through, so this getter and the two below return null when their node
// is absent.
engine::Sprite* MapViews::getHoleLight() { return dynamic_cast<engine::Sprite*>(fixedNode(kHoleLightName)); }
engine::ClippingNode* MapViews::getCoverClip() {
    return dynamic_cast<engine::ClippingNode*>(fixedNode(kCoverClipName));
}
HoleBottomView* MapViews::getHoleBottomView() {
    return dynamic_cast<HoleBottomView*>(fixedNode(kHoleBottomName));
}

void MapViews::addViewNode(int index) { map_item_views::build(index); }

// Removal runs before adding, and both use the same window, from the screen's top to the margin
// below its bottom. The fixed nodes are placed last, by the current dig position.
void MapViews::updateView() {
    MapControlor& map = mapModel();
    const float top = map.getScreenTopMapPosition();
    const float bottom = map.getScreenBottomMapPosition() + kWindowMargin;
    const int count = map.getItemCount();

    const UpdateOrder& order = updateOrder();
    for (const std::string& name : order.layerNames) {
        BoundLessContainer* layer = map.getLayer(name);
        if (!layer) continue;
        // Only the leaving ones are held: nothing changes the children before they are removed.
        std::vector<engine::RefPtr<engine::Node>> leaving;
        for (engine::Node* child : layer->getChildren()) {
            const int tag = child->getTag();
            // Children whose tag is no item index are not item views and stay in the layer.
            if (tag < 0 || tag >= count) continue;
            const MapItem& item = map.getItem(tag);
            // Both comparisons are strict, so an item that ends exactly at the window's top or
            // starts exactly at its bottom is kept.
            if (static_cast<float>(item.bottom()) < top || static_cast<float>(item.position) > bottom)
                leaving.emplace_back(child);
        }
        for (const auto& child : leaving) child->removeFromParent();
    }

    for (const std::string& type : order.mainTypes) {
        int c = map.getCursor(type);
        if (c == -1) continue;
        // Walks back from the cursor to an item that ends at or above the window's top, or to the
        // head of the list. With the top at 100 and items ending at 90, 110 and 130, a cursor on
        // the last steps back to the one ending at 90. The forward walk then passes over that one
        // and adds the others.
        while (map.getItem(c).prevIndex != -1 && static_cast<float>(map.getItem(c).bottom()) > top)
            c = map.getItem(c).prevIndex;
        while (c != -1) {
            const MapItem& item = map.getItem(c);
            if (overlaps(static_cast<float>(item.position), static_cast<float>(item.length), top, bottom))
                addViewNode(c);
            c = item.nextIndex;
            // Relies on the list being linked in order of depth: once an item starts at or below
            // the window's bottom, those after it do too.
            if (c == -1 || static_cast<float>(map.getItem(c).position) >= bottom) break;
        }
    }

    // The fixed nodes hang directly in the map view and not in a map layer, so their height is
    // worked out from the dig position relative to the map position.
    const float y = map.getViewPositionFromMap(map.getDigPosition() - map.getMapPosition());
    const int ground = map.getTouchedItem("mapItem");
    const bool inWater = ground != -1 && map.getItem(ground).name.find("water") != std::string::npos;
    if (engine::ClippingNode* clip = getCoverClip()) {
        // The stencil's anchor is its top edge, so the cover shows from the dig position
        // downwards.
        if (engine::Node* stencil = clip->getStencil()) stencil->setPositionY(y);
    }
    if (HoleBottomView* holeBottom = getHoleBottomView()) {
        holeBottom->setPositionY(y + 10.0f);
        // Hidden in water, and also once the dig has reached the end of the map, where there is no
        // more ground below.
        holeBottom->setVisible(!inWater && map.getDigPosition() < static_cast<float>(map.getTotalLength()));
    }
    if (engine::Sprite* light = getHoleLight()) {
        light->setPositionY(y);
        light->setVisible(!inWater);
    }
}

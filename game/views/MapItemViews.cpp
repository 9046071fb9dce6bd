/*
 * Turns one map item into nodes in the map's layers. build checks the index and whether the item
 * is already there, then picks a recipe by name first and by main type after that. The recipes get
 * their parent from itemNode, which creates a node at the item's depth, tags it with the index and
 * adds it to a layer. A missing layer yields null and that part is left out. Ground segments
 * spread over several layers, while the other recipes fill one.
 */
#include "game/views/MapItemViews.h"

#include <string>

#include "engine/core/Vec2.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/base/GameUtils.h"
#include "game/base/TypedEvents.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/nodes/BoundLessNode.h"
#include "game/nodes/RepeatForeverRandom.h"
#include "game/nodes/ViewPictures.h"
#include "game/views/ForestView.h"
#include "game/views/GiftView.h"
#include "game/views/RockView.h"
#include "game/world/DigWorld.h"
#include "game/world/MapConfig.h"
#include "game/world/MapControlor.h"

using view_pictures::frameOrPicture;
using view_pictures::random01;

namespace {

constexpr int kEffectZ = 32;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A node of the item in the named layer; null when the layer does not exist.
BoundLessNode* itemNode(int index, const std::string& layerName) {
    MapControlor& map = mapModel();
    BoundLessContainer* layer = map.getLayer(layerName);
    if (!layer) return nullptr;
    BoundLessNode* node = BoundLessNode::create();
    // The tag links the node to its item: build looks it up to avoid duplicates, and
    // MapViews::updateView reads it to find nodes that have left the window.
    node->setTag(index);
    node->setPosition(0, map.getViewPositionFromMap(static_cast<float>(map.getItem(index).position)));
    layer->addBoundLessNode(node);
    return node;
}

engine::Sprite* place(engine::Node* parent, engine::Sprite* sprite, const engine::Vec2& anchor,
                      const engine::Vec2& at) {
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite);
    return sprite;
}

// With random01 between 0 and 1, a bubble appears at x from -400 to 400 and y from -350 to -100
// within the segment. The effect may be null, and the next wait, 2 to 3, is still handed back
// through `remaining`.
void bubble(engine::Node* ground, float& remaining) {
    engine::ParticleSystem* bubbles = view_pictures::addEffect(
        ground, "bubble.plist", kEffectZ, 800.0f * random01() - 400.0f, 250.0f * random01() - 350.0f);
    if (bubbles) {
        const engine::Vec2 world = ground->convertToWorldSpace(bubbles->getPosition());
        const float x = bubbles->getPositionX();
        // Bubbles in the middle column, above the lowest part of the screen, are smaller and fainter.
        if (world.y > 100.0f && x > -200.0f && x < 200.0f) {
            // The same factor, 0.4 to 0.8, drives size and opacity, so smaller bubbles are also
            // fainter: 0.4 gives opacity 102 and 0.8 gives 204.
            const float s = 0.4f + 0.4f * random01();
            bubbles->setOpacity(static_cast<std::uint8_t>(s * 255.0f));
            bubbles->setScale(s);
        }
    }
    remaining = 2.0f + random01();
}

void splash(engine::Node* ground, const engine::Vec2* touch) {
    if (touch == nullptr) return;
    // The touch arrives in world coordinates. In the segment's own space its top is 0 and depth is
    // negative, so the next check accepts touches less than 360 below the top and ignores others.
    const engine::Vec2 point = ground->convertToNodeSpace(*touch);
    if (point.y <= -360.0f || point.y >= 0.0f) return;
    DigWorld::hooks().playSound("water_click");
    view_pictures::addEffect(ground, "touch_2.plist", kEffectZ, point.x, point.y);
}

void buildGround(int index, const MapItem& item) {
    const bool bombed = item.isBombed();
    // A bombed segment uses the "_dry.png" variant of its wall pictures; the name is otherwise
    // used as configured.
    const auto picture = [bombed](const std::string& name) {
        return bombed ? view_pictures::withStem(name, "_dry.png") : name;
    };
    if (BoundLessNode* walls = itemNode(index, "background")) {
        // The left wall hangs by its top right corner and the right wall by its top left, both
        // from x 0, so they meet on the centre line. Their top edge lies one point above the
        // item's depth.
        place(walls, frameOrPicture(picture(map_config::readItemConfig(item.name, "leftImage"))), {1, 1},
              {0, 1});
        place(walls, frameOrPicture(picture(map_config::readItemConfig(item.name, "rightImage"))), {0, 1},
              {0, 1});
        if (contains(item.name, "water")) {
            walls->runAction(RepeatForeverRandom::create(bubble, 1.5f + 1.5f * random01()));
            if (!bombed)
                events::listen(events::kTouchBubble, walls,
                               [walls](const engine::Vec2* touch) { splash(walls, touch); });
        }
    }
    const std::string top = map_config::readItemConfig(item.name, "topImage");
    // An empty name means the segment has no front cover, so no node is made in that layer.
    if (!top.empty()) {
        if (BoundLessNode* cover = itemNode(index, "cover")) {
            engine::Sprite* left = place(cover, frameOrPicture(top), {0, 1}, {0, 1});
            // Both copies are anchored at their left edge. Moving this one left by its own width
            // makes them meet at x 0: a picture 320 wide covers -320 to 0 here and 0 to 320 in the
            // second copy.
            left->setPositionX(-left->getContentSize().width);
            place(cover, frameOrPicture(top), {0, 1}, {0, 1});
        }
    }
    if (BoundLessNode* hole = itemNode(index, "hole")) {
        place(hole,
              frameOrPicture(bombed ? "dong_gan.png" : map_config::readItemConfig(item.name, "holeImage")),
              {0.5f, 1}, {0, 1});
    }
}

void buildRock(int index, const MapItem& item) {
    MapControlor& map = mapModel();
    const float dig = map.getDigPosition();
    // A rock that is already dug through or bombed must not come back when its depth scrolls into
    // view again. A reached rock with its bottom at 105 is still built at dig position 104 but not
    // at 105. Once the dig reaches the map's total length, no rock is built.
    if ((item.isReached() && dig >= static_cast<float>(item.bottom())) || item.isBombed() ||
        dig >= static_cast<float>(map.getTotalLength())) {
        return;
    }
    BoundLessNode* node = itemNode(index, item.layer);
    if (!node) return;
    // The colour comes from the ground at the rock's own depth, which need not be the segment
    // being dug now.
    const int ground = map.getItemByPosition("mapItem", static_cast<float>(item.position));
    const std::string colour =
        ground == -1 ? std::string() : map_config::readItemConfig(map.getItem(ground).name, "rockColor");
    RockView* rock = RockView::create();
    node->addChild(rock);
    rock->initRock(item.image, GameUtils::RGBStringToColor(colour), index);
}

}  // namespace

namespace map_item_views {

void build(int index) {
    MapControlor& map = mapModel();
    if (index < 0 || index >= map.getItemCount()) return;
    const MapItem& item = map.getItem(index);
    BoundLessContainer* own = map.getLayer(item.layer);
    // MapViews::updateView asks for items in the window again on each pass, so a node with this
    // tag in the item's own layer ends the call here.
    if (!own || own->getChildByTag(index)) return;
    const std::string type = map.getMainType(item.name);

    if (item.name == "npc") return;
    // Names are compared before main types, so a rock or headScene gets its own recipe whatever
    // its main type is.
    if (item.name == "rock") {
        buildRock(index, item);
    } else if (item.name == "headScene") {
        if (BoundLessNode* node = itemNode(index, item.layer)) {
            ForestView* forest = ForestView::create();
            forest->setImage(item.image);
            node->addChild(forest);
        }
    } else if (type == "mapItem") {
        buildGround(index, item);
    } else if (type == "interSection") {
        if (BoundLessNode* node = itemNode(index, "effect")) {
            // Raises the section line above nodes in the effect layer whose order is 0.
            node->setLocalZOrder(1);
            place(node, frameOrPicture(map_config::readItemConfig(item.name, "topImage")), {0.5f, 1}, {0, 1});
        }
    } else if (map_config::isGiftType(type)) {
        // A gift already reached is not rebuilt when the view scrolls back over it.
        if (item.isReached()) return;
        if (BoundLessNode* node = itemNode(index, item.layer)) {
            GiftView* gift = GiftView::create();
            gift->initGift(item.image, index);
            node->addChild(gift);
        }
    } else if (type == "trigger") {
        // Triggers have nothing to show; without this branch they would fall through to the plain
        // picture below.
        return;
    } else if (BoundLessNode* node = itemNode(index, item.layer)) {
        place(node, frameOrPicture(item.image), {0.5f, 1}, {0, 1});
    }
}

}  // namespace map_item_views

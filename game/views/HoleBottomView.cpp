/*
 * Stacks a shadow, a heap and a bottom picture, and swaps the last two whenever a change event
 * arrives. Both change events lead to changeView, one after a short delay and one at once.
 * changeView first advances the pictures and then colours them after the ground found at the dig
 * position. The bottom's step belongs to the view, while the heap's index is shared by the whole
 * process.
 */
#include "game/views/HoleBottomView.h"

#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/base/GameUtils.h"
#include "game/base/TypedEvents.h"
#include "game/nodes/ColorWithLightSprite.h"
#include "game/world/MapConfig.h"
#include "game/world/MapControlor.h"

namespace {

int& heapIndex() {
    static int index = 0;
    return index;
}

}  // namespace

int HoleBottomView::getHeapIndex() { return heapIndex(); }
void HoleBottomView::setHeapIndex(int index) { heapIndex() = index; }

HoleBottomView* HoleBottomView::create() {
    auto* view = new HoleBottomView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool HoleBottomView::init() {
    if (!engine::Node::init()) return false;
    _shadow = engine::Sprite::create("bottom_shadow.png");
    _shadow->setAnchorPoint({0.5f, 0.0f});
    _shadow->setPositionY(-38);
    _shadow->setOpacity(0);
    addChild(_shadow, -1);
    _heap = ColorWithLightSprite::create("heap_1.png");
    _heap->setAnchorPoint({0.5f, 0.0f});
    _heap->setPositionY(-38);
    addChild(_heap);
    _bottom = ColorWithLightSprite::create("bottom_1.png");
    _bottom->setAnchorPoint({0.5f, 0.0f});
    _bottom->setPositionY(-40);
    addChild(_bottom);
    _bottomIndex = 0;
    _bottomPattern = "123432";

    events::listen(events::kChangeHoleBottomView, this, [this] {
        // The delay runs as an action of this view, so stopping the view's actions also cancels a
        // pending change.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { changeView(); })}));
    });
    events::listen(events::kChangeHoleBottomViewAtOnce, this, [this] { changeView(); });
    // The final scene ends the view updates that would hide the bottom at the end of the map,
    // and the last metres may come from a stroke in the very frame that ends the game.
    events::listen(events::kFinalClean, this, [this] { setVisible(false); });
    return true;
}

void HoleBottomView::changeView() {
    // The index flips between 0 and 1 and the file names count from 1, so index 0 leads to
    // heap_2.png and index 1 back to heap_1.png.
    heapIndex() = (heapIndex() + 1) % 2;
    _heap->setTexture("heap_" + std::to_string(heapIndex() + 1) + ".png");
    // Steps through the pattern and wraps at its end: after bottom_1 come 2, 3, 4, 3, 2 and then 1
    // again, so the picture moves to a neighbouring number each time.
    _bottomIndex = (_bottomIndex + 1) % static_cast<int>(_bottomPattern.size());
    _bottom->setTexture(std::string("bottom_") + _bottomPattern[static_cast<std::size_t>(_bottomIndex)] +
                        ".png");

    MapControlor* map = MapControlor::getInstance();
    const int ground = map->getItemByPosition("mapItem", map->getDigPosition());
    // Without ground at the dig position the new pictures keep the colours set before.
    if (ground == -1) return;
    const std::string& name = map->getItem(ground).name;
    const engine::Color3B colour = GameUtils::RGBStringToColor(map_config::readItemConfig(name, "holeColor"));
    const engine::Color3B dark =
        GameUtils::RGBStringToColor(map_config::readItemConfig(name, "holeDarkColor"));
    _heap->setColor(colour, dark);
    _bottom->setColor(colour, dark);
}

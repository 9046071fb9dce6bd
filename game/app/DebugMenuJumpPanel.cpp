/*
 * Shows a number field over the running scene and turns the next touch outside it into a move of
 * the dig map. Opening needs both a running scene and a built map view, because the jump acts on
 * that view's world. The touch handler reads the text, converts it to an integer, takes the panel
 * off the scene and only then moves the map, with the target first brought into the map's range.
 */
#include "game/app/DebugMenuJumpPanel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextField.h"
#include "game/base/WinPos.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"

namespace {

// getTextField finds the field by this name, so no member pointer is kept.
constexpr const char* kFieldName = "jump target";
constexpr float kFieldFontSize = 30.0f;

// Layers are placed by their lower-left corner unless told otherwise.
engine::LayerColor* centredLayer(const engine::Color4B& color, float width, float height) {
    engine::LayerColor* layer = engine::LayerColor::create(color, width, height);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setPosition(0.0f, 0.0f);
    return layer;
}

}  // namespace

DebugMenuJumpPanel* DebugMenuJumpPanel::show() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        engine::logWarning("DebugMenuJumpPanel: no running scene to show the panel over");
        return nullptr;
    }
    // A jump moves the dig world on screen; before the game scene there is none.
    if (GameControlor::getInstance()->getMapView() == nullptr) {
        engine::logWarning("DebugMenuJumpPanel: no dig world to jump in yet");
        return nullptr;
    }
    auto* panel = new DebugMenuJumpPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    scene->addChild(panel, kZOrder, kName);
    return panel;
}

int DebugMenuJumpPanel::targetOf(const std::string& text) {
    // Reads as far as the digits go: "120m" gives 120, "-5" gives -5. Numbers too large for a long
    // stop at its limits.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Clamped before the narrowing cast: where long has 64 bits, "3000000000" becomes 2147483647
    // instead of wrapping to a negative depth.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool DebugMenuJumpPanel::init() {
    if (!Node::init()) return false;
    // The panel's origin is the window's centre, so children placed at (0, 0) with a middle anchor
    // are centred on screen.
    setPosition(WinPos::center());
    addChild(centredLayer({0, 157, 220, 255}, 320.0f, 50.0f));
    addChild(centredLayer({0, 96, 128, 255}, 300.0f, 40.0f));

    // The cast drops the fraction: 12.9 is shown as 12.
    const int current = static_cast<int>(MapControlor::getInstance()->getMapPosition());
    engine::TextField* field = engine::TextField::create(std::to_string(current), "", kFieldFontSize);
    // Stops the field from shrinking to its text, so the box set next, and with it the area that
    // takes touches, keeps its size.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize({300.0f, 30.0f});
    field->setAnchorPoint({0.5f, 0.5f});
    field->setPosition(0.0f, 0.0f);
    // Re-centres the text in the fixed box.
    field->setPlaceHolder(field->getPlaceHolder());
    field->setName(kFieldName);
    addChild(field);

    // The field is in front and claims touches on itself; any other touch ends the panel.
    auto* outside = engine::EventListenerTouchOneByOne::create();
    outside->setSwallowTouches(true);
    outside->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        jump();
        // Claims the touch, so the tap that ends the panel does not also act on the game below.
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(outside,
                                                                                                  this);
    return true;
}

engine::TextField* DebugMenuJumpPanel::getTextField() const {
    return dynamic_cast<engine::TextField*>(getChildByName(kFieldName));
}

void DebugMenuJumpPanel::jump() {
    engine::TextField* field = getTextField();
    // A missing field counts as empty text, which makes the target 0. The text is read before the
    // panel is removed.
    const int target = targetOf(field ? field->getString() : std::string());
    // Ends text input while the field is still part of the scene.
    if (field) field->detachWithIME();
    // Removed from inside its own touch handler: the panel lives to the end of the frame.
    retain();
    autorelease();
    removeFromParent();
    MapControlor* map = MapControlor::getInstance();
    // A number beyond either end of the map is clamped first, so a mistyped value is still usable.
    map->setMapPositionWithDebug(map->clampToMap(static_cast<float>(target)), true);
}

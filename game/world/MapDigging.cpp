// The rules of a dig stroke, of reaching items and of a bomb passing through the ground.
#include <string>

#include "engine/action/ActionEase.h"
#include "engine/action/DelayTime.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/base/GameUtils.h"
#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/data/UserData.h"
#include "game/nodes/TweenFloatBySetter.h"
#include "game/world/DigWorld.h"
#include "game/world/GameControlor.h"
#include "game/world/MapConfig.h"
#include "game/world/MapControlor.h"

namespace {

// How fast the digger falls through a broken rock, metres a second: water slows it less.
constexpr double kRockFallSpeedInWater = 200.0;
constexpr double kRockFallSpeed = 80.0;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// A rock is worn down in place, while ground lets the hole advance by attack / hardness metres. A
// rock of hardness 3 and length 4 has life 12, so strokes of 5 leave 7, then 2, then −3, which
// breaks it. In ground of hardness 5 a stroke of 20 digs 4 metres.
void MapControlor::dig(int attack) {
    const int rockIndex = findRock();
    if (_isTouchRock) {
        const MapItem& rock = item(rockIndex);
        const int fullLife = rock.hardness * rock.length;
        if (_rockLife < 0.0f) _rockLife = static_cast<float>(fullLife);
        _rockLife -= static_cast<float>(attack);
        // The ratio falls below 0 when the last stroke is stronger than the life left, as −3 / 12
        // = −0.25. A rock without life gives 0 instead of a division by zero, and breaks at the
        // first stroke.
        const float ratio = fullLife == 0 ? 0.0f : _rockLife / static_cast<float>(fullLife);
        events::send(events::rockLife(rockIndex), ratio);
        events::send(events::shakeRock(rockIndex), ratio);
        if (_rockLife <= 0.0f) breakRock(rockIndex);
    } else {
        const int ground = getTouchedItem("mapItem");
        const int hardness = ground == -1 ? 0 : item(ground).hardness;
        if (hardness <= 0) {
            // Above the first ground segment, or ground without hardness: nothing to dig into,
            // and a step of attack / 0 would carry an infinite position into the whole world.
            if (!_toldNoGround) {
                engine::logWarning("no diggable ground at %.1f m: the stroke digs nothing",
                                   static_cast<double>(_mapPosition));
                _toldNoGround = true;
            }
            changeHoleBottomColor();
            return;
        }
        const float step = static_cast<float>(attack) / static_cast<float>(hardness);
        if (!isInWater()) {
            // The number shown is cut to whole metres, while the position advances by the full
            // fraction.
            events::send(events::kShowDigNumber, static_cast<std::int32_t>(step));
        }
        const float next = _mapPosition + step;
        setMapPosition(next);
        setDigPosition(next);
    }
    changeHoleBottomColor();
}

// Starts the fall through the rock and returns at once; the tween moves the map over the next
// frames and land() ends the drop. At 80 metres a second a rock 40 metres long takes half a
// second, in water at 200 a fifth.
void MapControlor::breakRock(int rockIndex) {
    events::send(events::breakRock(rockIndex));
    DigWorld::hooks().peers->setToolsLocked(true);
    DigWorld::hooks().peers->startDrop(true);

    const int length = item(rockIndex).length;
    const auto duration = static_cast<float>(static_cast<double>(length) /
                                             (isInWater() ? kRockFallSpeedInWater : kRockFallSpeed));
    // The landing place is cut to a whole metre: from 100.6 through a rock of length 4 it is 104,
    // not 104.6.
    const auto target = static_cast<float>(static_cast<int>(_mapPosition + static_cast<float>(length)));
    // The tween writes through setMapPosition(), so the layers scroll and the items passed are
    // reached during the fall just as in digging.
    auto* fall = TweenFloatBySetter::create(
        duration, target, [this] { return getMapPosition(); }, [this](float p) { setMapPosition(p); }, false);
    if (engine::Node* container = GameControlor::getInstance()->getMapActionContainer()) {
        container->runAction(engine::Sequence::create(engine::DelayTime::create(0.0f),
                                                      engine::EaseQuarticActionIn::create(fall),
                                                      engine::CallFunc::create([this] { land(); })));
    }
    // The dig position jumps to the landing place at once, so a save during the fall stores where
    // the digger will land.
    setDigPosition(target);
}

// Releases the tools and ends the drop that breakRock() started. As the last action of the
// sequence it tests for water at the landing place, not where the rock broke.
void MapControlor::land() {
    DigWorld::hooks().peers->setToolsLocked(false);
    DigWorld::hooks().peers->endDrop();
    if (!isInWater()) DigWorld::hooks().playSound("dropland");
}

void MapControlor::touchItem(int index) {
    if (item(index).isReached()) return;
    // The flag is set before the effects run, so a walk started by one of them cannot reach the
    // same item twice.
    item(index).flags |= MapItem::kReached;
    firstTouch(index);
}

void MapControlor::firstTouch(int index) {
    const MapItem& reached = item(index);
    const std::string type = getMainType(reached.name);
    const std::string name = reached.name;
    const WorldHooks& hooks = DigWorld::hooks();

    // Hides the item's view, if it has one, before asking for the dialog; the hook gets the parent
    // of the map view, or nullptr when there is no map view.
    auto openDialog = [&](GiftDialogKind kind, const std::string& parameter) {
        if (engine::Node* view = viewOf(index, reached.layer)) view->setVisible(false);
        engine::Node* mapView = GameControlor::getInstance()->getMapView();
        if (hooks.openGiftDialog)
            hooks.openGiftDialog(kind, parameter, mapView ? mapView->getParent() : nullptr);
    };

    if (type == "file") {
        openDialog(GiftDialogKind::File, reached.param);
        hooks.playSound("diary");
    } else if (type == "prop") {
        openDialog(GiftDialogKind::Prop, name);
        const auto unlock = events::propActivated(name);
        // The unlock is stored under the event's own name before the event goes out, so listeners
        // that read the user data already find it set.
        UserData::getInstance()->setBoolByTag(unlock.name, true);
        events::send(unlock);
        hooks.playSound("itemGet");
    } else if (type == "buff" && contains(name, "wisdom")) {
        // Wisdom items also have the main type "buff", so this case must stay ahead of the general
        // one.
        openDialog(GiftDialogKind::Wisdom, name);
        hooks.playSound("diary");
    } else if (type == "buff") {
        openDialog(GiftDialogKind::Buff, name);
        hooks.playSound(contains(name, "debuff") ? "debuff" : "itemGet");
    } else if (type == "trigger") {
        // A copy: the bus may reach code that reads the table while the event is delivered.
        const std::string eventName = reached.param;
        sendEventByName(eventName);
    }
    if (map_config::isGiftType(type)) DigWorld::hooks().peers->traceGotProp(name);
}

// A bombed rock also counts as reached, so passing it later has no effect. Water gets only the
// bombed flag, which makes isNotInDryWater() false there, and its background view is built anew.
void MapControlor::bombTouchItem(int index) {
    MapItem& bombed = item(index);
    if (bombed.name == "rock") {
        bombed.flags |= MapItem::kReached | MapItem::kBombed;
        removeOnBombed(viewOf(index, "rock"), false, index);
    } else if (contains(bombed.name, "water")) {
        bombed.flags |= MapItem::kBombed;
        removeOnBombed(viewOf(index, "background"), true, index);
    }
}

// Only prepares the removal: the view stays until kBombedItem is sent. An item without a view
// needs no listener, since its flags already hold the result.
void MapControlor::removeOnBombed(engine::Node* view, bool rebuild, int index) {
    if (!view) return;
    events::listen(events::kBombedItem, view, [this, view, rebuild, index] {
        // The view goes now; keep it alive until this listener has returned, and drop its
        // listeners here too, since a view outside a running scene gets no exit callback.
        engine::RefPtr<engine::Node> keep(view);
        eventBus().removeAllEventListenersByOwner(view);
        view->removeFromParent();
        if (rebuild) addViewNode(index);
    });
}

// Repeats until p lies in neither a rock nor water, since the bottom of one may lie inside the
// next. From map position 100.5 with depth 20, p starts at 120; a rock there with its bottom at
// 125 moves it to 125, and water holding 125 with its bottom at 140 moves it to 140. The map
// position and cursors do not change.
int MapControlor::getBombPosition(int depth) {
    int p = static_cast<int>(_mapPosition + static_cast<float>(depth));
    while (true) {
        // This walk also does the bombing: the rocks it visits down to p are flagged and their
        // views prepared for removal.
        const int rock = lastVisited("rock", static_cast<float>(p), CursorMode::Bomb);
        const bool movedByRock = rock != -1 && item(rock).contains(static_cast<float>(p));
        if (movedByRock) p = item(rock).bottom();
        const int ground = lastVisited("mapItem", static_cast<float>(p), CursorMode::Bomb);
        if (ground != -1 && contains(item(ground).name, "water") &&
            item(ground).contains(static_cast<float>(p))) {
            p = item(ground).bottom();
            continue;
        }
        if (!movedByRock) return p;
    }
}

void MapControlor::changeHoleBottomColor() {
    // The dig position is used, so after a rock breaks the colour is already that of the landing
    // ground.
    const int ground = getItemByPosition("mapItem", _digPosition);
    if (ground == -1) return;
    engine::Color3B colour =
        GameUtils::RGBStringToColor(map_config::readItemConfig(item(ground).name, "holeColor"));
    // The event carries the address of a local variable, so a listener must copy the colour and
    // not keep the pointer.
    events::send(events::kChangeHoleBottomView, &colour);
}

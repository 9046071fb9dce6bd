/*
 * Holds the state of the dig: a table of items sorted by position, one cursor for each configured
 * main type, and the map and dig positions in metres. Reading the configuration fills the table,
 * links the items of the same main type and walks the cursors silently to the saved position.
 * After that, setting the map position moves the layers and walks the cursors, which reach the
 * items passed, and the queries start from where the cursors rest. Item indices serve as links,
 * cursor values and view tags, so the table must keep its order once it is linked.
 */
#include "game/world/MapControlor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "game/base/GameObjects.h"
#include "game/base/TypedEvents.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/data/WholeNumbers.h"
#include "game/world/DigWorld.h"
#include "game/world/GameControlor.h"
#include "game/world/MapConfig.h"

namespace {

MapControlor* s_instance = nullptr;

}  // namespace

MapControlor* MapControlor::getInstance() {
    // Reading the map walks the cursors, whose item views ask for the model.
    return GameObjects::instance(
        s_instance, "MapControlor", [] { return std::unique_ptr<MapControlor>(new MapControlor()); },
        [](MapControlor& map) { map.readConfiguration(); });
}

void MapControlor::destroyInstance() { GameObjects::destroy(s_instance); }

MapControlor::MapControlor() = default;

// The layers are also children of the map view, so letting go of the map here would not take them
// out of the scene.
MapControlor::~MapControlor() {
    for (auto& [name, layer] : _layers) {
        if (layer) layer->removeFromParent();
    }
}

// The order of the steps matters. The pixel scale comes before any view position, the layers
// before setBaseY(), and the items before clampToMap(), which needs the total length. The links
// must exist before the cursors walk, and findRock() reads the rock cursor that the walk has
// placed.
void MapControlor::readConfiguration() {
    jsonStore().loadJson(map_config::kFileName, false);
    const rapidjson::Value& root = jsonStore().getRootNode(map_config::kFileName);
    if (!root.IsObject())
        engine::logWarning("map configuration \"%s\" is missing or not an object", map_config::kFileName);

    _metterPixelLength = map_config::readFloat(root, "metterPixelLength");
    buildLayers();
    for (const auto& [mainType, names] : map_config::readMainTypes(root)) {
        // −1 marks a cursor without an item yet; linkItems() fills in only the cursors that have
        // an entry here.
        _cursors[mainType] = -1;
        for (const auto& name : names) _mainTypes[name] = mainType;
    }
    buildItems();
    // Only the map knows its length: a saved position beyond it (an edited file, a shorter map
    // after an update) would put the diggers below the world.
    _digPosition = _mapPosition = clampToMap(static_cast<float>(userData().getIntByTag("position", 0)));
    setBaseY(getViewPositionFromMap(_mapPosition));
    linkItems();
    // Items above the saved position are marked as reached without effects, so their dialogs do
    // not open again when a game is resumed.
    walkCursors(CursorMode::Silent);
    findRock();

    _npcIntervalMin = map_config::readFloat(root, "npcIntervalMin");
    _npcIntervalMax = map_config::readFloat(root, "npcIntervalMax");
    _npcStartPosition = map_config::readFloat(root, "npcStartPosition");
    _npcFirstAppearPosition = map_config::readFloat(root, "npcFirstAppearPosition");
    _npcFirstAppearAI = map_config::readString(root, "npcFirstAppearAI");
    _npcDistanceMax = map_config::readFloat(root, "npcDistanceMax");
    _nextTipShowPosition = map_config::readFloat(root, "nextTipShowPosition");
    _npcWaitTime = 0.0f;
}

void MapControlor::buildLayers() {
    if (const auto& build = DigWorld::hooks().views.buildLayers)
        _layers = build(GameControlor::getInstance()->getMapView(), _baseY);
}

void MapControlor::showLayersIn(engine::Node* mapView) {
    if (mapView == nullptr) return;
    const rapidjson::Value& root = jsonStore().getRootNode(map_config::kFileName);
    for (const auto& [name, zOrder] : map_config::readLayers(root)) {
        BoundLessContainer* layer = getLayer(name);
        // A layer that already has a parent is left alone, so repeated calls do not add it twice.
        if (layer != nullptr && layer->getParent() == nullptr) mapView->addChild(layer, zOrder);
    }
}

void MapControlor::buildItems() {
    const rapidjson::Value& root = jsonStore().getRootNode(map_config::kFileName);
    _totalLength = 0;
    for (const std::string& text : map_config::readMinItems(root)) {
        const MapItemEntry entry = parseMapItemEntry(text);
        if (!_mainTypes.contains(entry.item.name)) {
            engine::logWarning("map item \"%s\" has no main type in \"%s\"", entry.item.name.c_str(),
                               map_config::kFileName);
        }
        // Only items of the main type "mapItem" set the length of the map; a rock or gift placed
        // deeper does not extend it.
        if (getMainType(entry.item.name) == "mapItem") _totalLength = std::max(_totalLength, entry.end());
        for (MapItem& copy : entry.expand()) _items.push_back(std::move(copy));
    }
    // Items at the same position keep their configured order, which decides the order in which a
    // cursor reaches them. Sorting has to come before linkItems(), which stores indices.
    std::stable_sort(_items.begin(), _items.end(),
                     [](const MapItem& a, const MapItem& b) { return a.position < b.position; });
}

// Threads a doubly linked list for each main type through the one table. With the types rock,
// mapItem, rock at indices 0, 1, 2, item 0 gets nextIndex 2, item 2 gets prevIndex 0, and the
// cursors start at 0 for rock and 1 for mapItem.
void MapControlor::linkItems() {
    std::map<std::string, int> lastOfType;
    for (int i = 0; i < getItemCount(); ++i) {
        const std::string type = getMainType(item(i).name);
        auto last = lastOfType.find(type);
        const int previous = last == lastOfType.end() ? -1 : last->second;
        item(i).prevIndex = previous;
        if (previous != -1) item(previous).nextIndex = i;
        lastOfType[type] = i;
        // Only configured main types have cursors: items of unlisted names are never reached.
        auto cursor = _cursors.find(type);
        if (cursor != _cursors.end() && cursor->second == -1) cursor->second = i;
    }
}

// ---- Positions -----------------------------------------------------------------------------

void MapControlor::setBaseY(float baseY) {
    _baseY = baseY;
    for (auto& [name, layer] : _layers) layer->setBaseY(baseY);
    // A negative life means "not hit yet", so the next stroke on a rock starts again from its full
    // life.
    _rockLife = -1.0f;
}

float MapControlor::clampToMap(float p) const {
    // NaN fails every comparison, so std::clamp would hand it back unchanged.
    if (std::isnan(p)) return 0.0f;
    return std::clamp(p, 0.0f, static_cast<float>(_totalLength));
}

void MapControlor::setMapPosition(float p) {
    setMapPositionWithDebug(std::min(p, static_cast<float>(_totalLength)), false);
}

void MapControlor::setMapPositionWithDebug(float p, bool debug) {
    _mapPosition = p;
    // The position and the layers are updated before the walk, because the walk compares items
    // with _mapPosition and the effects of reaching an item may read it.
    setBaseY(getViewPositionFromMap(p));
    walkCursors(debug ? CursorMode::Silent : CursorMode::Touch);
    if (_mapPosition > _nextTipShowPosition) events::send(events::kUpdateGiftDistance);
}

void MapControlor::setDigPosition(float p) {
    _digPosition = p > static_cast<float>(_totalLength) ? static_cast<float>(_totalLength) : p;
}

namespace {

struct MapViewFrame {
    float originY = 0.0f;
    float scale = 1.0f;
};

MapViewFrame mapViewFrame() {
    MapViewFrame frame;
    if (engine::Node* mapView = GameControlor::getInstance()->getMapView()) {
        frame.originY = mapView->convertToWorldSpace(engine::Vec2(0.0f, 0.0f)).y;
        frame.scale = mapView->getScale();
    }
    // The callers divide by the scale.
    if (frame.scale == 0.0f) frame.scale = 1.0f;
    return frame;
}

}  // namespace

// The origin of the map view lies at the map position on the screen. With a window height of 1000,
// origin at 600, scale 2 and 10 pixels a metre, the top is (1000 - 600) / 2 / 10 = 20 metres above
// the map position and the bottom 600 / 2 / 10 = 30 metres below it.
float MapControlor::getScreenTopMapPosition() const {
    const MapViewFrame frame = mapViewFrame();
    const float height = engine::Director::getInstance()->getWinSize().height;
    return _mapPosition - (height - frame.originY) / frame.scale / _metterPixelLength;
}

float MapControlor::getScreenBottomMapPosition() const {
    const MapViewFrame frame = mapViewFrame();
    return _mapPosition + frame.originY / frame.scale / _metterPixelLength;
}

void MapControlor::savePosition(bool flush) {
    userData().setIntByTag("position", whole_numbers::truncated(_digPosition));
    if (flush) userData().flush();
}

// ---- Cursors -------------------------------------------------------------------------------

std::string MapControlor::getMainType(const std::string& name) { return _mainTypes[name]; }

int MapControlor::getCursor(const std::string& mainType) const {
    auto found = _cursors.find(mainType);
    return found == _cursors.end() ? -1 : found->second;
}

void MapControlor::setCursor(const std::string& mainType, int index) { _cursors[mainType] = index; }

BoundLessContainer* MapControlor::getLayer(const std::string& name) const {
    auto found = _layers.find(name);
    return found == _layers.end() ? nullptr : found->second.get();
}

// Steps up while p is above the item; otherwise applies the mode and steps down while p has
// reached the next item. A walk that moves the cursor leaves it on the last item starting at or
// above p, or on the first item if p is above them all. With items at 0, 10 and 25 and p = 12, a
// walk from the first visits 0 and 10 and rests on 10.
int MapControlor::moveCursor(int index, float p, CursorMode mode) {
    if (index < 0 || index >= getItemCount()) return -1;
    const bool movesCursor = mode == CursorMode::Silent || mode == CursorMode::Touch;
    const std::string type = getMainType(item(index).name);
    if (p < static_cast<float>(item(index).position)) {
        const int previous = item(index).prevIndex;
        if (previous != -1 && movesCursor) setCursor(type, previous);
        return previous;
    }
    switch (mode) {
        case CursorMode::Silent:
            item(index).flags |= MapItem::kReached;
            break;
        case CursorMode::Touch:
            touchItem(index);
            break;
        case CursorMode::Bomb:
            bombTouchItem(index);
            break;
        case CursorMode::Query:
            break;
    }
    const int next = item(index).nextIndex;
    // Going down, the cursor is stored only where the walk stops; until then it still names the
    // item where the walk began or, after steps up, the last one stepped to.
    if (next == -1 || p < static_cast<float>(item(next).position)) {
        if (movesCursor) setCursor(type, index);
        return -1;
    }
    return next;
}

int MapControlor::moveCursor(int index, bool debug) {
    return moveCursor(index, _mapPosition, debug ? CursorMode::Silent : CursorMode::Touch);
}

void MapControlor::walkCursor(const std::string& mainType, CursorMode mode) {
    for (int c = getCursor(mainType); c != -1;) c = moveCursor(c, _mapPosition, mode);
}

void MapControlor::walkCursors(CursorMode mode) {
    // Names are copied first: an effect of reaching an item may look up a new name.
    std::vector<std::string> types;
    types.reserve(_cursors.size());
    for (const auto& [type, cursor] : _cursors) types.push_back(type);
    for (const auto& type : types) walkCursor(type, mode);
}

// The result may start below p: with the first item at 5 and p = 3, that item is visited before
// the walk ends. Callers therefore check contains() before taking it as the item at p.
int MapControlor::lastVisited(const std::string& mainType, float p, CursorMode mode) {
    int last = -1;
    for (int c = getCursor(mainType); c != -1; c = moveCursor(c, p, mode)) last = c;
    return last;
}

// ---- Queries -------------------------------------------------------------------------------

int MapControlor::getItemByPosition(const std::string& mainType, float p) {
    const int last = lastVisited(mainType, p, CursorMode::Query);
    if (last == -1) return -1;
    return item(last).contains(p) ? last : -1;
}

int MapControlor::getTouchedItem(const std::string& mainType) {
    const int c = getCursor(mainType);
    // A cursor rests on the first item even while the map position is still above it, so its
    // position has to be compared.
    if (c == -1 || _mapPosition < static_cast<float>(item(c).position)) return -1;
    return c;
}

bool MapControlor::isInWater() {
    const int g = getTouchedItem("mapItem");
    return g != -1 && item(g).name.find("water") != std::string::npos;
}

bool MapControlor::isNotInDryWater() { return isInWater() && !item(getTouchedItem("mapItem")).isBombed(); }

// The index may belong to a rock already passed; only _isTouchRock tells whether the map position
// is inside it.
int MapControlor::findRock() {
    const int i = getTouchedItem("rock");
    _isTouchRock = i != -1 && item(i).contains(_mapPosition);
    return i;
}

float MapControlor::getCurrentRockTopLife() {
    // Relies on the flag as the last findRock() left it.
    if (!_isTouchRock) return -1.0f;
    const MapItem& rock = item(getTouchedItem("rock"));
    return static_cast<float>(rock.hardness * rock.length);
}

// Takes the first item below the map position from each gift type and keeps the one nearest to the
// screen bottom. At map position 100 with the screen bottom at 130, a gift at 180 gives (50, 80),
// or (−1, 80) while its tipShowPosition is still greater than 100. A gift already on the screen,
// at 120, gives (−10, 20).
std::pair<float, float> MapControlor::getNearestGiftDistance() {
    const float screenBottom = getScreenBottomMapPosition();
    float best = 10000000.0f;
    int candidate = -1;
    for (const auto& [type, cursor] : _cursors) {
        if (cursor == -1 || !map_config::isGiftType(type)) continue;
        const int next =
            static_cast<float>(item(cursor).position) > _mapPosition ? cursor : item(cursor).nextIndex;
        if (next == -1) continue;
        const float distance = static_cast<float>(item(next).position) - screenBottom;
        if (distance < best) {
            best = distance;
            candidate = next;
        }
    }
    if (candidate == -1) return {-1.0f, 0.0f};
    const float ahead = static_cast<float>(item(candidate).position) - _mapPosition;
    if (_mapPosition < static_cast<float>(item(candidate).tipShowPosition)) return {-1.0f, ahead};
    return {best, ahead};
}

// Item views are found by their tag, which is the item's index in the table.
engine::Node* MapControlor::viewOf(int index, const std::string& layerName) const {
    BoundLessContainer* layer = getLayer(layerName);
    return layer ? layer->getChildByTag(index) : nullptr;
}

void MapControlor::addViewNode(int index) {
    if (const auto& build = DigWorld::hooks().views.addViewNode) build(index);
}

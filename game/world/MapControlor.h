// The model of the map strip: the item table read from "map.json", the dig and map positions,
// the per-main-type cursors that reach items as the hole goes down, the rules of a dig stroke,
// and the competitor's place on the map.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/world/MapItem.h"

// How a cursor step treats the items it passes.
enum class CursorMode {
    Silent = 0,  // mark reached, no effect (rebuilding state, debug jumps)
    Touch = 1,   // reach with effects: dialogs, unlocks, triggers
    Bomb = 2,    // a bomb passes: rocks vanish, water dries; the cursor stays
    Query = 3,   // look only
};

// Positions are floats in metres downward from the surface.
class MapControlor {
public:
    // Made on first use and held by GameObjects until the next reset. Needs the JSON store (the
    // map), the user data (the saved position) and the game controller (its map view) first, and
    // makes them when they are not there. The map view may come later: the map views put the
    // layers into it when they install.
    static MapControlor* getInstance();
    // Forgets the model (tests and starting over); its layers leave the map view.
    static void destroyInstance();

    MapControlor(const MapControlor&) = delete;
    MapControlor& operator=(const MapControlor&) = delete;
    virtual ~MapControlor();

    virtual float getBaseY() const { return _baseY; }
    virtual float getMapPosition() const { return _mapPosition; }
    virtual float getDigPosition() const { return _digPosition; }
    virtual bool getIsTouchRock() const { return _isTouchRock; }
    virtual float getRockLife() const { return _rockLife; }
    virtual int getTotalLength() const { return _totalLength; }
    // Re-bases every layer and forgets the damage of the rock being hit.
    virtual void setBaseY(float baseY);
    // Adds the layers that are in no view yet to the map view, each at its configured depth;
    // the model may be made before the game scene makes its map view.
    void showLayersIn(engine::Node* mapView);

    float getViewPositionFromMap(float p) const { return -p * _metterPixelLength; }
    // Clamped to the end of the map.
    void setMapPosition(float p);
    // p within [0, the map's length]; also for values that are no number at all.
    float clampToMap(float p) const;
    // Not clamped. With `debug` the items passed are reached silently (debug jumps).
    void setMapPositionWithDebug(float p, bool debug);
    // Clamped to the end of the map.
    void setDigPosition(float p);
    float getScreenTopMapPosition() const;
    float getScreenBottomMapPosition() const;

    // "" for a name the configuration does not list (the name is then remembered with "").
    std::string getMainType(const std::string& name);
    // One step of a cursor walk; the next index to visit, or −1 when the walk ends.
    int moveCursor(int index, float p, CursorMode mode);
    int moveCursor(int index, bool debug);
    // The item of that main type whose interval holds p, else −1; moves and reaches nothing.
    int getItemByPosition(const std::string& mainType, float p);
    // The item of that main type that the hole bottom is in or has last passed, else −1.
    int getTouchedItem(const std::string& mainType);
    bool isInWater();
    bool isNotInDryWater();
    // Refreshes getIsTouchRock(); the touched rock's index or −1.
    int findRock();
    // Full life of the rock being touched, −1 when none.
    float getCurrentRockTopLife();
    // (distance from the screen bottom to the next gift, metres from the map position to it);
    // the distance is −1 when there is no gift to tip about.
    std::pair<float, float> getNearestGiftDistance();
    // Position of the competitor minus the map position.
    float getDistanceToNPC();
    // Stores the dig position in whole metres; `flush` writes the user data file now and waits
    // until it is on disk.
    void savePosition(bool flush);

    // A dig stroke of the given strength.
    void dig(int attack);
    void touchItem(int index);
    void firstTouch(int index);
    void bombTouchItem(int index);
    // Where a bomb of that depth lets the digger land; bombs the rocks and water on the way.
    int getBombPosition(int depth);
    void changeHoleBottomColor();

    // Places the competitor far ahead, so the next step retires it and then brings one on.
    void initNPC();
    void updateNPC(float dt);

    // Builds the views of one item through the world's view hooks (a plain model builds none).
    void addViewNode(int index);

    // Read access for the views, the HUD and tests.
    const std::vector<MapItem>& getItems() const { return _items; }
    const MapItem& getItem(int index) const { return _items[static_cast<std::size_t>(index)]; }
    int getItemCount() const { return static_cast<int>(_items.size()); }
    // −1 when the main type is unknown or has no items.
    int getCursor(const std::string& mainType) const;
    BoundLessContainer* getLayer(const std::string& name) const;
    float getMetterPixelLength() const { return _metterPixelLength; }
    float getNpcWaitTime() const { return _npcWaitTime; }

private:
    MapControlor();

    void readConfiguration();
    void buildLayers();
    void buildItems();
    void linkItems();
    // Walks every cursor, main types in name order.
    void walkCursors(CursorMode mode);
    void walkCursor(const std::string& mainType, CursorMode mode);
    // Walks from the main type's cursor with a mode that leaves it in place; the last index
    // visited, −1 when the type has no items.
    int lastVisited(const std::string& mainType, float p, CursorMode mode);
    void setCursor(const std::string& mainType, int index);
    MapItem& item(int index) { return _items[static_cast<std::size_t>(index)]; }
    engine::Node* viewOf(int index, const std::string& layerName) const;
    void breakRock(int rockIndex);
    void land();
    void removeOnBombed(engine::Node* view, bool rebuild, int index);

    float _baseY = 0.0f;
    float _mapPosition = 0.0f;
    float _digPosition = 0.0f;
    bool _isTouchRock = false;
    float _rockLife = -1.0f;
    int _totalLength = 0;
    std::vector<MapItem> _items;
    std::map<std::string, engine::RefPtr<BoundLessContainer>> _layers;
    std::map<std::string, std::string> _mainTypes;
    std::map<std::string, int> _cursors;
    float _metterPixelLength = 0.0f;
    // Strokes that find no ground to dig are told once, not at every tap.
    bool _toldNoGround = false;
    float _npcIntervalMin = 0.0f;
    float _npcIntervalMax = 0.0f;
    float _npcStartPosition = 0.0f;
    float _npcFirstAppearPosition = 0.0f;
    std::string _npcFirstAppearAI;
    float _npcDistanceMax = 0.0f;
    float _npcWaitTime = 0.0f;
    float _nextTipShowPosition = 0.0f;
};

// The game's one MapControlor, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline MapControlor& mapModel() { return *MapControlor::getInstance(); }

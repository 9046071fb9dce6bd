// What the props and the diggers ask of the dig world: the map model's answers about the hole
// bottom, the game controller's stroke and its two nodes. One seam, so tests can stand in for it.
#pragma once

#include <memory>

namespace engine {
class Node;
}

class DigWorld {
public:
    virtual ~DigWorld() = default;

    // The map model: the hole bottom is in water; in water that no bomb dried; inside a rock.
    virtual bool isInWater() = 0;
    virtual bool isNotInDryWater() = 0;
    virtual bool getIsTouchRock() = 0;
    // The game controller: one stroke of the given strength (the map, then the diggers).
    virtual void dig(int attack) = 0;
    // The game controller's map action container and map view; null when not set.
    virtual engine::Node* getMapActionContainer() = 0;
    virtual engine::Node* getMapView() = 0;

    // The world in use: the game's own map model and controller unless replaced.
    static DigWorld& get();
    // Installs a stand-in (tests); null goes back to the game's. Returns the previous stand-in.
    static std::unique_ptr<DigWorld> replace(std::unique_ptr<DigWorld> world);
};

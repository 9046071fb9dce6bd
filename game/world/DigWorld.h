// The dig world's one seam with what is built on it. The map model and the game controller reach
// the tools, bombs, diggers, play statistics, item dialogs, sounds and map views only through
// `DigWorld::hooks()`, which those parts install (the game scene installs the game's own when it
// builds itself; tests install what they watch). The tools and the diggers ask the world through
// `DigWorld::get()`, which tests replace with a stand-in. So the world sits below everything that
// draws it or plays on it, and includes none of it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/RefPtr.h"
#include "game/nodes/BoundLessContainer.h"

namespace engine {
class Node;
}

enum class GiftDialogKind { File, Prop, Buff, Wisdom };

// `parameter` is the diary text of a file gift and the gift's name otherwise. The dialog adds
// itself to `parent` (the map view's parent) at z-order 31 and goes on the dialog stack.
using GiftDialogOpener =
    std::function<void(GiftDialogKind kind, const std::string& parameter, engine::Node* parent)>;

struct WorldAudio {
    std::function<void(const std::string& name)> playSound;
    std::function<void(const std::string& name, bool loop)> playMusic;
    std::function<void(bool release)> stopMusic;
};

// What the world asks of the tools, bombs, diggers and play statistics. Every call does nothing
// (and the bomb depth is 0) until the game's peers are installed.
class WorldPeers {
public:
    virtual ~WorldPeers() = default;

    virtual void setToolsLocked(bool /*locked*/) {}
    virtual void updateTools(float /*dt*/) {}

    virtual void startDrop(bool /*hideParachute*/) {}
    virtual void endDrop() {}
    virtual void roleDig() {}
    virtual void setRole(const std::string& /*avatar*/) {}
    virtual void updateRoleState() {}

    // Depth of the bomb kind the player owns now.
    virtual int currentBombDepth() { return 0; }
    virtual void updateBombs(float /*dt*/) {}
    virtual void useBomb() {}
    virtual void setIsUsingBomb(bool /*usingBomb*/) {}

    virtual void updateTracer(float /*dt*/) {}
    virtual void traceGotProp(const std::string& /*name*/) {}
    virtual void traceUseBomb(int /*count*/) {}
};

// The map's layer containers by layer name.
using MapLayers = std::map<std::string, engine::RefPtr<BoundLessContainer>>;

// The map views: the model holds the layers and says which items are near the window; the views
// build the nodes.
struct WorldViews {
    // Builds the layer containers of a new map model, under `mapView` (null: not shown) with the
    // model's base y. Without it the model has no layers and so no item views.
    std::function<MapLayers(engine::Node* mapView, float baseY)> buildLayers;
    // Builds the views of one item, at most one node per layer, tagged with the index.
    std::function<void(int index)> addViewNode;
};

// Empty callables are skipped: until the dialogs are installed, reaching a gift does everything
// but open one. The audio plays through the game's Sound and Music unless replaced. A copy keeps
// the same peers, so saving and restoring the hooks restores them too.
struct WorldHooks {
    GiftDialogOpener openGiftDialog;
    WorldAudio audio;
    std::shared_ptr<WorldPeers> peers = std::make_shared<WorldPeers>();
    WorldViews views;

    void playSound(const std::string& name) const {
        if (audio.playSound) audio.playSound(name);
    }
    void playMusic(const std::string& name, bool loop) const {
        if (audio.playMusic) audio.playMusic(name, loop);
    }
    void stopMusic(bool release) const {
        if (audio.stopMusic) audio.stopMusic(release);
    }
};

// What the props and the diggers ask of the dig world: the map model's answers about the hole
// bottom, the game controller's stroke and its two nodes.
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

    // The process-wide hooks through which the world reaches the parts above it.
    static WorldHooks& hooks();
};

/*
 * Connects the dig world to the prop, bomb, digger and statistics singletons through one adapter
 * object. The world calls its WorldPeers interface, and GamePeers passes the call on to the
 * singleton that does the work. Installing puts a shared GamePeers and the layer builder of the
 * map views into the hooks that DigWorld hands out by reference.
 */
#include "game/scene/GameWorldHooks.h"

#include <memory>
#include <string>

#include "game/online/GameTracer.h"
#include "game/online/TraceMsgSender.h"
#include "game/props/Bomb.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/views/MapViews.h"
#include "game/world/DigWorld.h"

namespace {

// Holds no state: the singleton is looked up inside each call, so no pointer to one is kept
// between calls.
class GamePeers final : public WorldPeers {
public:
    void setToolsLocked(bool locked) override { PropControlor::getInstance()->setLocked(locked); }
    void updateTools(float dt) override { PropControlor::getInstance()->update(dt); }

    void startDrop(bool hideParachute) override { RoleControlor::getInstance()->startDrop(hideParachute); }
    void endDrop() override { RoleControlor::getInstance()->endDrop(); }
    void roleDig() override { RoleControlor::getInstance()->roleDig(); }
    void setRole(const std::string& avatar) override { RoleControlor::getInstance()->setRole(avatar); }
    void updateRoleState() override { RoleControlor::getInstance()->updateRoleState(); }

    int currentBombDepth() override {
        // With no current bomb the depth reads as 0, so the world needs no null check of its own.
        const Bomb* bomb = BombControlor::getInstance()->getCurrentBomb();
        return bomb ? bomb->getDepth() : 0;
    }
    void updateBombs(float dt) override { BombControlor::getInstance()->update(dt); }
    void useBomb() override { BombControlor::getInstance()->useBomb(false); }
    void setIsUsingBomb(bool usingBomb) override { BombControlor::getInstance()->setIsUsingBomb(usingBomb); }

    void updateTracer(float dt) override { GameTracer::getInstance()->update(dt); }
    void traceGotProp(const std::string& name) override { TraceMsgSender::gotProp(name); }
    void traceUseBomb(int count) override { TraceMsgSender::useBomb(count); }
};

}  // namespace

void installGameWorldHooks() {
    WorldHooks& hooks = DigWorld::hooks();
    // Assigning replaces whatever peers were set before, so a second call leaves one fresh adapter
    // in place.
    hooks.peers = std::make_shared<GamePeers>();
    hooks.views.buildLayers = MapViews::buildLayers;
}

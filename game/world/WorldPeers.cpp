#include "game/world/WorldPeers.h"

#include "game/online/GameTracer.h"
#include "game/online/TraceMsgSender.h"
#include "game/props/Bomb.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/base/GameUtils.h"

namespace world_peers {

void setToolsLocked(bool locked) { PropControlor::getInstance()->setLocked(locked); }
void updateTools(float dt) { PropControlor::getInstance()->update(dt); }

void startDrop(bool hideParachute) { RoleControlor::getInstance()->startDrop(hideParachute); }
void endDrop() { RoleControlor::getInstance()->endDrop(); }
void roleDig() { RoleControlor::getInstance()->roleDig(); }
void setRole(const std::string& avatar) { RoleControlor::getInstance()->setRole(avatar); }
void updateRoleState() { RoleControlor::getInstance()->updateRoleState(); }

int currentBombDepth() {
    const Bomb* bomb = BombControlor::getInstance()->getCurrentBomb();
    return bomb ? bomb->getDepth() : 0;
}
void updateBombs(float dt) { BombControlor::getInstance()->update(dt); }
void useBomb() { BombControlor::getInstance()->useBomb(false); }
void setIsUsingBomb(bool usingBomb) { BombControlor::getInstance()->setIsUsingBomb(usingBomb); }

void updateTracer(float dt) { GameTracer::getInstance()->update(dt); }
void traceGotProp(const std::string& name) { TraceMsgSender::gotProp(name); }
void traceUseBomb(int count) { TraceMsgSender::useBomb(count); }

engine::Color3B colorFromText(const std::string& text) { return GameUtils::RGBStringToColor(text); }

}  // namespace world_peers

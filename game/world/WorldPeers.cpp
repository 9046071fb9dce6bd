#include "game/world/WorldPeers.h"

#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/ui/GameUtils.h"

namespace world_peers {

void setToolsLocked(bool locked) { PropControlor::getInstance()->setLocked(locked); }
void updateTools(float dt) { PropControlor::getInstance()->update(dt); }

void startDrop(bool hideParachute) { RoleControlor::getInstance()->startDrop(hideParachute); }
void endDrop() { RoleControlor::getInstance()->endDrop(); }
void roleDig() { RoleControlor::getInstance()->roleDig(); }
void setRole(const std::string& avatar) { RoleControlor::getInstance()->setRole(avatar); }
void updateRoleState() { RoleControlor::getInstance()->updateRoleState(); }

int currentBombDepth() { return 0; }
void updateBombs(float) {}
void useBomb() {}
void setIsUsingBomb(bool) {}

void updateTracer(float) {}
void traceGotProp(const std::string&) {}
void traceUseBomb(int) {}

engine::Color3B colorFromText(const std::string& text) { return GameUtils::RGBStringToColor(text); }

}  // namespace world_peers

/*
 * Forwards each call of the dig world to the singleton or static function that does the work,
 * adding almost no logic of its own. Nothing is stored here: the target is looked up during the
 * call, so a call reaches whichever instance exists at that moment. Code that needs a different
 * target or argument can change here without touching the callers.
 */
#include "game/world/WorldPeers.h"

#include "game/base/GameUtils.h"
#include "game/online/GameTracer.h"
#include "game/online/TraceMsgSender.h"
#include "game/props/Bomb.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"

namespace {

// Asked for at each use and never kept: a reset of the game makes each of them anew.
BombControlor& bombControlor() { return *BombControlor::getInstance(); }
RoleControlor& roleControlor() { return *RoleControlor::getInstance(); }

}  // namespace

namespace world_peers {

void setToolsLocked(bool locked) { PropControlor::getInstance()->setLocked(locked); }
void updateTools(float dt) { PropControlor::getInstance()->update(dt); }

void startDrop(bool hideParachute) { roleControlor().startDrop(hideParachute); }
void endDrop() { roleControlor().endDrop(); }
void roleDig() { roleControlor().roleDig(); }
void setRole(const std::string& avatar) { roleControlor().setRole(avatar); }
void updateRoleState() { roleControlor().updateRoleState(); }

// With no current bomb the depth is 0, so callers need no null check but cannot tell that case
// from a bomb whose depth is 0.
int currentBombDepth() {
    const Bomb* bomb = bombControlor().getCurrentBomb();
    return bomb ? bomb->getDepth() : 0;
}
void updateBombs(float dt) { bombControlor().update(dt); }
void useBomb() { bombControlor().useBomb(false); }
void setIsUsingBomb(bool usingBomb) { bombControlor().setIsUsingBomb(usingBomb); }

void updateTracer(float dt) { GameTracer::getInstance()->update(dt); }
void traceGotProp(const std::string& name) { TraceMsgSender::gotProp(name); }
void traceUseBomb(int count) { TraceMsgSender::useBomb(count); }

engine::Color3B colorFromText(const std::string& text) { return GameUtils::RGBStringToColor(text); }

}  // namespace world_peers

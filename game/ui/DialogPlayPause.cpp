#include "game/ui/DialogPlayPause.h"

#include "game/props/PropControlor.h"
#include "game/world/GameControlor.h"

namespace dialog_play {

bool pause() {
    const bool wasPaused = GameControlor::getInstance()->getPauseUpdate();
    PropControlor::getInstance()->touchEnd();
    GameControlor::getInstance()->setPauseUpdate(true);
    return wasPaused;
}

void resume() { GameControlor::getInstance()->setPauseUpdate(false); }

}  // namespace dialog_play

#include "game/ui/DialogPlayPause.h"

#include "game/props/PropControlor.h"
#include "game/world/GameControlor.h"

namespace dialog_play {

void pause() {
    PropControlor::getInstance()->touchEnd();
    GameControlor::getInstance()->setPauseUpdate(true);
}

void resume() { GameControlor::getInstance()->setPauseUpdate(false); }

}  // namespace dialog_play

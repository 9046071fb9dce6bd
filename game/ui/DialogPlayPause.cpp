/*
 * Switches the game update off and on through a single flag, so one resume ends any number of
 * pauses.
 */
#include "game/ui/DialogPlayPause.h"

#include "game/props/PropControlor.h"
#include "game/world/GameControlor.h"

namespace dialog_play {

bool pause() {
    // Read before the flag is set below, or the answer would be true every time.
    const bool wasPaused = gameControlor().getPauseUpdate();
    PropControlor::getInstance()->touchEnd();
    gameControlor().setPauseUpdate(true);
    return wasPaused;
}

void resume() { gameControlor().setPauseUpdate(false); }

}  // namespace dialog_play

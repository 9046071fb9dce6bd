// The two steps of the dialogs that stop play while they are open: let go of a held dig touch
// and freeze the game update when opening, thaw it when closing.
#pragma once

namespace dialog_play {

// Returns whether play was already paused before.
bool pause();
void resume();

}  // namespace dialog_play

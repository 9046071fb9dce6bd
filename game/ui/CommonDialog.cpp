/*
 * Ties the game's pause to the dialog's life: init stops play, the back key or a failed set-up
 * restarts it.
 */
#include "game/ui/CommonDialog.h"

#include "game/ui/DialogPlayPause.h"

bool CommonDialog::init() {
    if (!Dialog::init()) return false;
    // True only when this dialog did the stopping, so a failed set-up does not restart play that
    // was already paused.
    _pausedRunningPlay = !dialog_play::pause();
    return true;
}

void CommonDialog::onSetupFailed() {
    if (_pausedRunningPlay) dialog_play::resume();
}

void CommonDialog::onKeyBackTouched() {
    Dialog::onKeyBackTouched();
    dialog_play::resume();
}

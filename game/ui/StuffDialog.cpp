/*
 * Pauses play once the base dialog has initialised, and resumes it after the base class has
 * handled the back key.
 */
#include "game/ui/StuffDialog.h"

#include "game/ui/DialogPlayPause.h"

bool StuffDialog::init() {
    if (!Dialog::init()) return false;
    _pausedRunningPlay = !dialog_play::pause();
    return true;
}

void StuffDialog::onSetupFailed() {
    if (_pausedRunningPlay) dialog_play::resume();
}

void StuffDialog::onKeyBackTouched() {
    Dialog::onKeyBackTouched();
    dialog_play::resume();
}

#include "game/ui/StuffDialog.h"

#include "game/ui/DialogPlayPause.h"

bool StuffDialog::init() {
    if (!Dialog::init()) return false;
    dialog_play::pause();
    return true;
}

void StuffDialog::onKeyBackTouched() {
    Dialog::onKeyBackTouched();
    dialog_play::resume();
}

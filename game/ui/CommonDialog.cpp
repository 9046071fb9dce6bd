#include "game/ui/CommonDialog.h"

#include "game/ui/DialogPlayPause.h"

bool CommonDialog::init() {
    if (!Dialog::init()) return false;
    dialog_play::pause();
    return true;
}

void CommonDialog::onKeyBackTouched() {
    Dialog::onKeyBackTouched();
    dialog_play::resume();
}

/*
 * Builds the dialog from the shared buff layout, fills it once a tool id is set, and on the back
 * key may ask for a touch tip before the usual handling.
 */
#include "game/dialogs/PropDialog.h"

#include "game/base/TypedEvents.h"
#include "game/data/UserData.h"
#include "game/dialogs/BuffDialogLayout.h"

PropDialog* PropDialog::create() { return initialised(new PropDialog()); }

bool PropDialog::init() {
    if (!StuffDialog::init()) return false;
    // The id is handed over as a callback because it is still empty here: setProp can run only
    // after the dialog is built.
    engine::Node* ui = buff_layout::build(this, [this] { return getBuffID(); }).ui;
    if (ui == nullptr) return false;
    setUiContainer(ui);
    buff_layout::installEffects(this);
    return true;
}

void PropDialog::setProp(const std::string& id) {
    _buffID = id;
    buff_layout::fill(getUiContainer(), id);
}

void PropDialog::onKeyBackTouched() {
    // A flag that was never stored reads as false, so the tip is asked for then too.
    if (isActive() && !UserData::getInstance()->getBoolByTag(kFirstTouchForUpdateKey, false)) {
        events::send(events::kShowTouchTip, {events::kTouchTipDelaySeconds, kFirstTouchForUpdateKey});
    }
    StuffDialog::onKeyBackTouched();
}

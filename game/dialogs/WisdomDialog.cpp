/*
 * Shows a saying in the shared file layout and hands its buff id to the prop controller when the
 * dialog is closed. The id comes from setBuff, which has to be called before closing for the right
 * buff to start.
 */
#include "game/dialogs/WisdomDialog.h"

#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/FileDialogLayout.h"
#include "game/props/PropControlor.h"
#include "game/ui/DialogEffect.h"

WisdomDialog* WisdomDialog::create() { return initialised(new WisdomDialog()); }

bool WisdomDialog::init() {
    if (!StuffDialog::init()) return false;
    engine::Node* ui = file_layout::build(this, true);
    if (ui == nullptr) return false;
    setUiContainer(ui);
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(ui, "title"), I18N::getString("saying"),
                                     "soupTitle");
    DialogEffect::setZoomEffect(this);
    return true;
}

// Needs the container that init stores. The lines are ruled after the text is set, so they are
// worked out with this saying in place.
void WisdomDialog::setBuff(const std::string& id) {
    _buffID = id;
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(getUiContainer(), "description"),
                                     I18N::getString(id), "wisdomDialog");
    file_layout::ruleLines(getUiContainer());
}

void WisdomDialog::onKeyBackTouched() {
    // A dialog already closing (a second back key during its hide) must not start the buff again.
    if (isActive()) PropControlor::getInstance()->pushProp(getBuffID());
    // Called after the isActive test above, which has to see the state from before this closing
    // begins.
    StuffDialog::onKeyBackTouched();
}

/*
 * Holds the steps dialogs share while being built and opened: a centred layout, a back button,
 * delayed buttons and the final opening. A null dialog, button or parent ends a helper early.
 * Opening comes last, since it pushes the dialog on the stack and so runs its show effect at once.
 */
#include "game/ui/DialogHelper.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/ui/CsbLoader.h"
#include "game/base/WinPos.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogStack.h"

engine::Node* DialogHelper::createAndAddViewWithCsb(Dialog* dialog, const std::string& csbPath) {
    if (dialog == nullptr) return nullptr;
    engine::Node* root = engine::CsbLoader::createNode(csbPath);
    if (root == nullptr) return nullptr;
    dialog->addChild(root);
    root->setPosition(WinPos::center());
    return root;
}

void DialogHelper::setDialogBackBtn(Dialog* dialog, ButtonBase* button) {
    if (dialog == nullptr || button == nullptr) return;
    button->setOnceMode(true);
    // The button lives inside the dialog, so the dialog outlives every click.
    button->setCallBack([dialog](engine::Node*) { dialog->onKeyBackTouched(); });
}

void DialogHelper::btnDelayEnable(ButtonBase* button, float delay) {
    if (button == nullptr) return;
    button->setEnabled(false);
    button->setGrayStyle(false);
    // The timer is an action of the button itself, which ties the captured pointer to the button's
    // own life.
    button->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([button] { button->setEnabled(true); })));
}

bool DialogHelper::open(Dialog* dialog, engine::Node* parent) {
    if (dialog == nullptr || parent == nullptr) {
        engine::logWarning("DialogHelper::open: %s; nothing is shown",
                           dialog ? "no parent" : "the dialog could not be built");
        return false;
    }
    // Added before the push: the stack does not own dialogs, so the parent has to hold this one,
    // and the show effect then starts on a dialog already in place.
    parent->addChild(dialog, Dialog::kZOrder);
    DialogStack::getInstance()->push(dialog);
    return true;
}

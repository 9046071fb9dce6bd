// What every dialog does while building itself: load its layout, make a button its back button,
// and keep its buttons inactive for a moment after it opens.
#pragma once

#include <string>

namespace engine {
class Node;
}
class ButtonBase;
class Dialog;

class DialogHelper {
public:
    DialogHelper() = delete;

    // The seconds a dialog's action buttons stay inactive after it opens, so that a tap meant for
    // the game does not land on a dialog that has just appeared.
    static constexpr float kButtonDelay = 0.8f;

    // Loads the layout, adds its root to the dialog at the window centre and returns it; null
    // (logged by the loader) when the file is missing.
    static engine::Node* createAndAddViewWithCsb(Dialog* dialog, const std::string& csbPath);
    // The button works once and closes the dialog exactly as the back key does.
    static void setDialogBackBtn(Dialog* dialog, ButtonBase* button);
    // Inactive but not gray for `delay` seconds, then enabled.
    static void btnDelayEnable(ButtonBase* button, float delay);
    // Shows a built dialog as every dialog is shown: added to `parent` at the dialogs' z-order
    // and pushed on the dialog stack. False (logged, nothing added) without a dialog or parent.
    static bool open(Dialog* dialog, engine::Node* parent);
};

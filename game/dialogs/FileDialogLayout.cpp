#include "game/dialogs/FileDialogLayout.h"

#include "game/data/I18N.h"
#include "game/dialogs/DialogNodes.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogHelper.h"

namespace file_layout {

engine::Node* build(Dialog* dialog, bool relabel) {
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(dialog, kLayout);
    if (ui == nullptr) return nullptr;
    engine::Node* node = dialog_nodes::nodeAt(ui, "btn_yi_yue");
    ButtonBase* read = relabel
                           ? convertSpriteToBtnAndSetTextWithFontStyle(node, I18N::getString("read"), "Btn")
                           : ButtonMaker::convertSpriteToBtn(node);
    DialogHelper::setDialogBackBtn(dialog, read);
    DialogHelper::btnDelayEnable(read, DialogHelper::kButtonDelay);
    return ui;
}

}  // namespace file_layout

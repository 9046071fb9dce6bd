/*
 * Puts a buff's id into the shared buff layout and starts that buff when the dialog closes. init
 * builds the layout first; setBuff then fills it, and onKeyBackTouched hands the id from getBuffID
 * to PropControlor before the base class closes the dialog.
 */
#include "game/dialogs/BuffDialog.h"

#include "engine/scene/Sprite.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/dialogs/BuffDialogLayout.h"
#include "game/dialogs/DialogNodes.h"
#include "game/props/PropControlor.h"

BuffDialog* BuffDialog::create() { return initialised(new BuffDialog()); }

bool BuffDialog::init() {
    if (!StuffDialog::init()) return false;
    // The id is not known yet during init, so the share button gets a function that asks getBuffID
    // at the tap. As that method is virtual, a subclass can answer with an id of its own.
    const buff_layout::Built built = buff_layout::build(this, [this] { return getBuffID(); });
    if (built.ui == nullptr) return false;
    setUiContainer(built.ui);
    _useButtonNode = built.useButtonNode;
    buff_layout::installEffects(this);
    return true;
}

void BuffDialog::setBuff(const std::string& id) {
    _buffID = id;
    engine::Node* ui = getUiContainer();
    buff_layout::fill(ui, id);
    // "debuff" may stand anywhere in the id. Other ids return here and keep the button text and
    // frames of the layout.
    if (id.find("debuff") == std::string::npos) return;
    if (_useButtonNode)
        FontStyle::setStringAndFontStyle(_useButtonNode->getChildByName("label"), I18N::getString("goon"),
                                         "Btn");
    if (engine::Node* light = dialog_nodes::nodeAt(ui, "propContainer/light"))
        light->setColor({130, 220, 255});
    if (auto* frame =
            dynamic_cast<engine::Sprite*>(dialog_nodes::nodeAt(ui, "bgContainer/bg_dao_ju_du_hua_kuang_3")))
        frame->setTexture("bg_dao_ju_du_hua_kuang_debuff.png");
    if (auto* frame =
            dynamic_cast<engine::Sprite*>(dialog_nodes::nodeAt(ui, "bgContainer/bg_dao_ju_miao_shu_4")))
        frame->setTexture("bg_dao_ju_miao_shu_debuff.png");
}

void BuffDialog::onKeyBackTouched() {
    // A dialog already closing (a second back key during its hide) must not start the buff again.
    if (isActive()) PropControlor::getInstance()->pushProp(getBuffID());
    StuffDialog::onKeyBackTouched();
}

/*
 * Builds, fills and animates one layout on behalf of the dialogs that use it. build loads it and
 * wires the buttons, the dialog then takes the returned ui as its container, and installEffects
 * sets the opening; fill can follow once the id is known. The module keeps no state: the id
 * reaches the share button through a callback.
 */
#include "game/dialogs/BuffDialogLayout.h"

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/dialogs/DialogNodes.h"
#include "game/online/ShareUtils.h"
#include "game/props/BuffIcon.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"

namespace buff_layout {

namespace {

// Instead of the zoom: the layout stands at full size and plays its own opening animation.
void showWithLayoutAnimation(Dialog* dialog) {
    dialog->getBlackLayer()->runAction(engine::FadeTo::create(
        dialog->getTransSpeed(), static_cast<std::uint8_t>(dialog->getBlackLayerAlpha())));
    engine::Node* ui = dialog->getUiContainer();
    // The container is brought to full scale and made visible here because this effect runs in
    // place of the zoom, and the timeline should play on a layout that can be seen.
    ui->setScale(1.0f);
    ui->setVisible(true);
    dialog_nodes::playTimelineOnce(ui, kLayout);
}

}  // namespace

Built build(Dialog* dialog, std::function<std::string()> shownId) {
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(dialog, kLayout);
    if (ui == nullptr) return {};
    engine::Node* useButtonNode = dialog_nodes::nodeAt(ui, kUseButton);
    ButtonBase* use = convertSpriteToBtnAndSetTextWithFontStyle(useButtonNode, I18N::getString("use"), "Btn");
    DialogHelper::setDialogBackBtn(dialog, use);
    DialogHelper::btnDelayEnable(use, DialogHelper::kButtonDelay);
    ButtonBase* share =
        ButtonMaker::convertSpriteToBtn(dialog_nodes::nodeAt(ui, "bgContainer/btn_fen_xiang"));
    if (share) {
        DialogHelper::btnDelayEnable(share, DialogHelper::kButtonDelay);
        // The point is worked out once, while building, and copied into the callback; later
        // movement of the button does not change it.
        const engine::Vec2 point = dialog_nodes::sharePoint(share);
        share->setCallBack([shownId = std::move(shownId), point](engine::Node*) {
            ShareUtils::shareProp(shownId(), point);
        });
    }
    return {ui, useButtonNode};
}

void installEffects(Dialog* dialog) {
    DialogEffect::setZoomEffect(dialog);
    // This has to follow the zoom preset, since the effect set last is the one used for showing.
    dialog->setShowEffect(showWithLayoutAnimation);
}

void fill(engine::Node* ui, const std::string& id) {
    // The id doubles as the string key of the description, so a new buff needs a text under its
    // own id.
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(ui, "bgContainer/description"), I18N::getString(id),
                                     "buffDialog");
    if (auto* icon = dynamic_cast<engine::Sprite*>(dialog_nodes::nodeAt(ui, "propContainer/icon")))
        icon->setTexture(getBuffIcon(id));
}

}  // namespace buff_layout

/*
 * Shows the planet at the last stage the player has seen and, if the saved step is further on,
 * plays the change to the new one. init swaps the placeholders for armatures, compares the two
 * saved steps and either starts playCrack or rests the earth at frame 0. playCrack hides the
 * panel, shakes the earth and leaves the rest to a callback on the last frame, which changes the
 * planet, sets off the explosion and fades the panel in.
 */
#include "game/dialogs/EarthDialog.h"

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/ui/TimelineAction.h"
#include "game/audio/Sound.h"
#include "game/base/DialogTextFormat.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/dialogs/DialogNodes.h"
#include "game/online/ShareUtils.h"
#include "game/props/RoleArmature.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/world/MapControlor.h"

EarthDialog* EarthDialog::create() { return initialised(new EarthDialog()); }

std::string EarthDialog::stageAnimation(int step) { return planet_stages::animation(step); }

bool EarthDialog::init() {
    if (!CommonDialog::init()) return false;
    setBlackLayerAlpha(kBlackLayerAlpha);
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(this, kLayout);
    if (ui == nullptr) return false;
    setUiContainer(ui);

    DialogHelper::setDialogBackBtn(
        this, convertSpriteToBtnAndSetTextWithFontStyle(dialog_nodes::nodeAt(ui, "bgContainer/btn_ji_xu"),
                                                        I18N::getString("goon"), "Btn"));
    if (ButtonBase* share =
            ButtonMaker::convertSpriteToBtn(dialog_nodes::nodeAt(ui, "bgContainer/btn_fen_xiang"))) {
        DialogHelper::btnDelayEnable(share, DialogHelper::kButtonDelay);
        const engine::Vec2 point = dialog_nodes::sharePoint(share);
        share->setCallBack([point](engine::Node*) { ShareUtils::shareEarth(point); });
    }
    // The position is cut to a whole number before the multiplication, so the depth moves in tens:
    // 12.7 gives 120, not 127.
    const int depth = static_cast<int>(MapControlor::getInstance()->getDigPosition()) * 10;
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(ui, "bgContainer/description"),
                                     dialog_text::formatInt(I18N::getString("nowdis"), depth), "buffDialog");

    UserData* data = UserData::getInstance();
    // Both steps default to 0, so a new save shows stage 0 without a crack.
    const int step = data->getIntByTag(kStepKey, 0);
    const int shown = data->getIntByTag(kShownStepKey, 0);
    engine::Armature* planet =
        dialog_nodes::armatureInPlaceOf(dialog_nodes::nodeAt(ui, "earth/ani"), kPlanetArmature);
    // The planet starts at the old stage even when a crack follows; the new one appears at the end
    // of the shake.
    if (planet) planet->getAnimation()->play(stageAnimation(shown));
    // The armature has to be in place before playCrack, whose callback looks for one under
    // "explode". It stays hidden until then.
    if (engine::Armature* explode =
            dialog_nodes::armatureInPlaceOf(dialog_nodes::nodeAt(ui, "explode"), kExplodeArmature))
        explode->setVisible(false);

    // Several missed stages are covered by a single crack: with 1 shown and step 3, the planet
    // goes from "01" straight to "03".
    const bool crack = shown < step;
    if (crack) {
        playCrack(shown, step);
        // Each stage cracks once, even when the dialog closes before the sequence ends.
        data->setIntByTag(kShownStepKey, step);
    } else {
        dialog_nodes::pauseTimelineAt(dialog_nodes::nodeAt(ui, "earth"), kShakeLayout, 0);
    }

    DialogEffect::setZoomEffect(this);
    // The slower pop-in is set after the zoom preset so that it takes over the showing; without a
    // crack the preset stays as it is.
    if (crack) {
        setShowEffect([](Dialog* dialog) {
            dialog->getBlackLayer()->runAction(engine::FadeTo::create(
                dialog->getTransSpeed(), static_cast<std::uint8_t>(dialog->getBlackLayerAlpha())));
            engine::Node* container = dialog->getUiContainer();
            container->setScale(0.0f);
            container->setVisible(true);
            container->runAction(
                engine::EaseBackOut::create(engine::ScaleTo::create(kCrackPopInSeconds, 1.0f)));
        });
    }
    return true;
}

void EarthDialog::playCrack(int shown, int step) {
    engine::Node* ui = getUiContainer();
    engine::Node* background = dialog_nodes::nodeAt(ui, "bgContainer");
    if (background) background->setVisible(false);
    // The delayed sound runs as an action of the dialog itself, separate from the shake timeline.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.75f),
                                       engine::CallFunc::create([] { Sound::play("earth_shake", false); })));
    engine::TimelineAction* shake =
        dialog_nodes::playTimelineOnce(dialog_nodes::nodeAt(ui, "earth"), kShakeLayout);
    if (shake == nullptr) return;
    // Played once, so the end is reached once.
    shake->setLastFrameCallFunc([this, shown, step] {
        // The nodes are looked up again by path when the shake ends, and each is checked, so a
        // layout lacking one of them still gets the other steps.
        engine::Node* container = getUiContainer();
        if (auto* planet = dynamic_cast<engine::Armature*>(dialog_nodes::nodeAt(container, "earth/ani")))
            planet->getAnimation()->play(stageAnimation(step));
        // The frame is the stage shown before the crack, not the new step: going from 1 to 2 stops
        // the layout at frame 1.
        dialog_nodes::pauseTimelineAt(container, kLayout, shown);
        if (auto* explode = dynamic_cast<engine::Armature*>(dialog_nodes::nodeAt(container, "explode"))) {
            explode->setVisible(true);
            // At 0.3 of the normal speed, an animation of one second takes a little over three.
            explode->getAnimation()->setSpeedScale(0.3f);
            role_armature::playAndAutoRemove(explode, "dig");
        }
        if (engine::Node* bg = dialog_nodes::nodeAt(container, "bgContainer")) {
            bg->setVisible(true);
            // Cascading lets the opacity of the panel reach its children, so texts and buttons
            // fade in together with it over one second.
            bg->setCascadeOpacityEnabled(true);
            bg->setOpacity(0);
            bg->runAction(engine::FadeIn::create(1.0f));
        }
        Sound::play("earth_crack", false);
    });
}

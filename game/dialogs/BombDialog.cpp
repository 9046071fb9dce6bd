/*
 * Fills the bomb cards and runs the use button. init loads the layout, wires the buttons and lets
 * fillCards show the current bomb beside the next one, or alone at the last level. A tap goes to
 * useBomb, which takes one of three paths: the free first bomb, a message when no video is ready,
 * or a video whose result decides about the bomb. The saved flag kUsedBombKey ties showHint to the
 * free path: the hint is added when the flag is still unset, and the first use sets it.
 */
#include "game/dialogs/BombDialog.h"

#include "engine/armature/Armature.h"
#include "engine/base/Director.h"
#include "engine/base/MessageBox.h"
#include "engine/scene/Sprite.h"
#include "game/base/DialogTextFormat.h"
#include "game/base/SdkBridge.h"
#include "game/base/TypedEvents.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/dialogs/DialogNodes.h"
#include "game/props/BombControlor.h"
#include "game/props/PropTip.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/world/GameControlor.h"

namespace {

// The values are passed on as frame numbers of the kCardLayout timeline, so they must match the
// order of the looks in that layout.
enum CardFrame { kNextCard = 0, kCurrentCard = 1, kLastLevelCard = 2 };

void fillCard(engine::Node* card, const Bomb& bomb, CardFrame frame) {
    if (card == nullptr) return;
    dialog_nodes::pauseTimelineAt(card, BombDialog::kCardLayout, frame);
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(card, "currentBombLabel"), I18N::getString("using"),
                                     "CurrentBomb");
    // A missing node or one that is not a sprite makes the cast null, and the card then keeps the
    // picture of the layout.
    if (auto* picture = dynamic_cast<engine::Sprite*>(dialog_nodes::nodeAt(card, "currentBomb")))
        picture->setTexture(bomb.getImage());
    engine::Node* name = dialog_nodes::nodeAt(card, "name");
    dialog_nodes::setString(name, I18N::getString(BombDialog::nameKey(bomb)));
    FontStyle::setMaxSize(name, 168, 38, 0);
    engine::Node* forceLabel = dialog_nodes::nodeAt(card, "forceLabel");
    dialog_nodes::setString(forceLabel, I18N::getString("power"));
    FontStyle::setMaxSize(forceLabel, 98, 38, 0);
    engine::Node* force = dialog_nodes::nodeAt(card, "force");
    dialog_nodes::setString(force, std::to_string(bomb.getDepth()));
    FontStyle::setMaxSize(force, 98, 60, 0);
    // The label's width depends on the language, so the number is placed after the label has its
    // text: a label at x 20 that is 70 wide puts the number at 20 + 70 + 6 = 96.
    if (force && forceLabel)
        force->setPositionX(forceLabel->getPositionX() + forceLabel->getContentSize().width + 6);
}

}  // namespace

BombDialog* BombDialog::create() { return initialised(new BombDialog()); }

// The limit applies to the whole key, prefix included: id "3" gives "bomb_3" before limitLength
// sees it.
std::string BombDialog::nameKey(const Bomb& bomb) { return dialog_text::limitLength("bomb_" + bomb.getID()); }

std::string BombDialog::upgradeText(const Bomb& current, const Bomb& next) {
    // The uses left are the uses the level needs minus those already made: 10 needed and 3 made
    // leave 7.
    const std::string counted =
        dialog_text::formatInt(I18N::getString("levelup"), current.getUpdateNum() - current.getUseNum());
    // The name goes in after the number, so a translated bomb name is not itself run through
    // formatInt.
    return replaceFirst(counted, "$", I18N::getString(nameKey(next)));
}

bool BombDialog::init() {
    if (!CommonDialog::init()) return false;
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(this, kLayout);
    if (ui == nullptr) return false;
    setUiContainer(ui);
    engine::Node* background = dialog_nodes::nodeAt(ui, "bgContainer");
    if (background == nullptr) return false;

    DialogHelper::setDialogBackBtn(
        this, convertSpriteToBtnAndSetTextWithFontStyle(dialog_nodes::nodeAt(background, "btn_fan_hui"),
                                                        I18N::getString("cancel"), "Btn"));
    ButtonBase* use = convertSpriteToBtnAndSetTextWithFontStyle(
        dialog_nodes::nodeAt(background, "btn_use_bomb"), I18N::getString("use"), "Btn");
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(background, "title"), I18N::getString("bombexpert"),
                                     "dialTitle");
    if (use) {
        use->setOnceMode(true);
        // A save without the flag reads as false, which counts as a first bomb not yet used.
        // useBomb reads the flag with the same default, so the hint and the free use agree.
        if (!UserData::getInstance()->getBoolByTag(kUsedBombKey, false)) showHint(use);
        use->setCallBack([this](engine::Node*) { useBomb(); });
    }
    fillCards(background);
    DialogEffect::setZoomEffect(this);
    return true;
}

void BombDialog::showHint(engine::Node* useButton) {
    engine::Armature* hint = engine::Armature::create(kHintArmature);
    useButton->addChild(hint, 32);
    hint->setPosition(-60, 45);
    hint->getAnimation()->playWithIndex(0, -1, 1);
    // The listener belongs to the hint node itself and takes it off the button when useBomb
    // announces the first use.
    events::listen(events::kHideUseBombTip, hint, [hint] { hint->removeFromParent(); });
}

void BombDialog::fillCards(engine::Node* background) {
    BombControlor* bombs = BombControlor::getInstance();
    const Bomb* current = bombs->getCurrentBomb();
    // Without a current bomb there is nothing to compare, and the cards stay as the layout has
    // them.
    if (current == nullptr) return;
    const Bomb* next = bombs->getNextBomb();
    engine::Node* currentCard = dialog_nodes::nodeAt(background, "current");
    // The look of the current card depends on whether a next level exists, so both bombs are
    // fetched before either card is filled.
    fillCard(currentCard, *current, next ? kCurrentCard : kLastLevelCard);
    engine::Node* upgrade = dialog_nodes::nodeAt(background, "upgrade");
    engine::Node* top = dialog_nodes::nodeAt(background, "topLabel");
    engine::Node* nextCard = dialog_nodes::nodeAt(background, "next");
    if (next) {
        fillCard(nextCard, *next, kNextCard);
        FontStyle::setStringAndFontStyle(upgrade, upgradeText(*current, *next), "bombUpdateTip");
        FontStyle::setGreenColorForSpecialWords(upgrade);
        return;
    }
    // At the last level the "bombMax" line replaces the upgrade line and the next card, and the
    // current card moves to x 0 now that it stands alone.
    if (top) {
        top->setVisible(true);
        dialog_nodes::setString(top, I18N::getString("bombMax"));
    }
    if (upgrade) upgrade->setVisible(false);
    if (nextCard) nextCard->setVisible(false);
    if (currentCard) currentCard->setPositionX(0);
}

// All three paths end in onKeyBackTouched, so the dialog closes even when no video was ready; the
// player has to open it again for another try.
void BombDialog::useBomb() {
    UserData* data = UserData::getInstance();
    if (!data->getBoolByTag(kUsedBombKey, false)) {
        // The flag is set before the bomb is used, so the next call takes the video path.
        data->setBoolByTag(kUsedBombKey, true);
        events::send(events::kHideUseBombTip);
        GameControlor::getInstance()->useBomb();
    } else if (SDK_Call("showVideoAD", "video") != "isReady") {
        engine::showMessageBox("", I18N::getString("bombNotReady"));
    } else {
        // Nothing of the game moves while the video plays; its end brings the engine back.
        engine::Director::getInstance()->pause();
        events::listen(events::kVideoAdClosed, this, [](const std::string& result) {
            engine::Director::getInstance()->resume();
            // Any result other than "completed" resumes the game without a bomb. The callback
            // captures nothing of the dialog and works through the singletons alone.
            if (result == "completed") GameControlor::getInstance()->useBomb();
        });
    }
    onKeyBackTouched();
}

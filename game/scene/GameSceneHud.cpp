// The HUD over the hole during play: buff panel, gift tip, competitor panel, and the profile,
// earth and bomb buttons with their one-way reveals and first-time tips.
#include <cstdio>
#include <string>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/MessageBox.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/audio/Sound.h"
#include "game/base/TypedEvents.h"
#include "game/base/WinPos.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/data/WholeNumbers.h"
#include "game/dialogs/BombDialog.h"
#include "game/dialogs/EarthDialog.h"
#include "game/dialogs/ProfileDialog.h"
#include "game/nodes/ArmatureAction.h"
#include "game/props/BombControlor.h"
#include "game/props/BuffPanel.h"
#include "game/props/RoleControlor.h"
#include "game/scene/GameScene.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/SceneNodes.h"
#include "game/ui/UIHelper.h"
#include "game/world/DigWorld.h"
#include "game/world/MapControlor.h"
#include "game/world/OverStepAI.h"

using scene_nodes::fadeAndRemove;

namespace {

// Builds the HUD nodes once, from initHUDItems, and then lets events drive them: the add methods
// register listeners that move, show or refill what they created. Progress that must last into the
// next game is kept as flags in the user data, while the gift tip and the competitor panel keep
// their current state in their node names, "show" or "hide". The bomb has the longest path:
// kShowBomb starts revealBomb, its landing sets a flag, and the kUpdateView listener reads that
// flag along with the cooldown. Nodes passed to leaveAtFinalClean fade away when the final scene
// sends kFinalClean.
constexpr int kPanelZ = 20;
constexpr int kButtonZ = 30;
// On the layer, as in revealBomb, this puts a node above the buttons at 30. On a tip added to a
// button it only orders the tip among that button's own children.
constexpr int kTipZ = 32;
constexpr int kFirstEarthStep = 1;
constexpr int kLastEarthStep = 7;

const engine::Color4B kBlack{0, 0, 0, 255};

// The HUD's flags in the user data. A trigger reached once is remembered under its event's name,
// so that its button or tip shows from the start of the next game.
bool userBool(const char* key) { return userData().getBoolByTag(key, false); }

// Opacity has to cascade because the pictures are children of the button; without it they would
// not follow the fade. Visibility is left alone, so a button that is still locked stays hidden.
void fadeIn(engine::Node* button) {
    button->setCascadeOpacityEnabled(true);
    button->setOpacity(0);
    button->runAction(engine::FadeTo::create(0.25f, 255));
}

// The listener holds the node as a raw pointer and is registered on that same node, so it must not
// outlive it.
void leaveAtFinalClean(engine::Node* node) {
    events::listen(events::kFinalClean, node, [node] { fadeAndRemove(node, 0.25f); });
}

// Clicks of the profile and earth buttons wait while the digger falls through a rock or cowers
// before a bomb; the fall that ends a bomb (dropping and using it at once) lets them through.
bool clickAllowed() { return RoleControlor::getInstance()->isDropping() == bombControlor().getIsUsingBomb(); }

// Returns the label it was given, so that it can wrap a makeLabel call in one expression.
engine::Label* shadowed(engine::Label* label) {
    label->enableShadow(kBlack, engine::Size(2, -2), 0);
    return label;
}

// The last competitor whose arrival was announced, for the whole process.
std::string& lastAnnouncedCompetitor() {
    // A function static starts empty and survives the scene, so building a new GameScene in the
    // same process does not announce the same competitor again. Callers assign through the
    // returned reference.
    static std::string name;
    return name;
}

}  // namespace

void GameScene::initHUDItems() {
    BuffPanel* buffs = BuffPanel::create();
    buffs->setPosition(WinPos::byOffSet(0.5f, 1, 10, -200));
    buffs->setVisible(false);
    addChild(buffs, kPanelZ);
    leaveAtFinalClean(buffs);

    addGiftTip();
    addCompetitorPanel();
    addProfileButton();
    addEarthButton();
    addBombButton();

    // The loop includes both ends, so steps 1 to 7 get a listener each. The step is captured by
    // value: the listener for step 3 stores 3, whatever the loop variable becomes later.
    for (int step = kFirstEarthStep; step <= kLastEarthStep; ++step) {
        events::listenAs(events::showEarth(step), this, [this, step] {
            // The step is stored before the dialog opens, so it is already in the user data while
            // the dialog is being built.
            userData().setIntByTag("earth step", step);
            scene_nodes::openDialog<EarthDialog>(this);
        });
    }
}

// The node's name is the state: "hide" means parked below the bottom edge at y = -150, "show"
// means risen and bobbing. The listener moves the tip only when the state changes, though the
// event may come far more often.
void GameScene::addGiftTip() {
    auto* tip = engine::Node::create();
    tip->setName("hide");
    tip->setCascadeOpacityEnabled(true);
    tip->setPosition(WinPos::byOffSet(0.5f, 0, 0, -150));
    engine::Sprite* picture = engine::Sprite::create("img_li_wu_ti_shi.png");
    picture->setAnchorPoint({0.5f, 0.0f});
    picture->setPosition(0, 5);
    tip->addChild(picture);
    engine::Label* metres = scene_nodes::createBMFontLabel("font_bao_xiang.fnt", "");
    metres->setAnchorPoint({0.5f, 0.0f});
    metres->setPosition(0, 66);
    tip->addChild(metres);
    addChild(tip, kPanelZ);

    events::listen(events::kUpdateGiftDistance, tip, [tip, metres] {
        // The two values have separate jobs: distance decides whether the tip is up, and ahead is
        // the number it displays.
        const auto [distance, ahead] = mapModel().getNearestGiftDistance();
        metres->setString(std::to_string(whole_numbers::truncated(ahead)));
        if (distance <= 0.0f && tip->getName() == "show") {
            tip->setName("hide");
            // The bobbing repeats forever and would pull against the slide down, so it has to be
            // stopped first.
            tip->stopAllActions();
            tip->setVisible(true);
            tip->runAction(engine::EaseExponentialIn::create(
                engine::MoveTo::create(0.5f, {tip->getPositionX(), -150.0f})));
        } else if (distance > 0.0f && tip->getName() == "hide") {
            tip->setName("show");
            tip->stopAllActions();
            tip->setVisible(true);
            const float x = tip->getPositionX();
            tip->runAction(engine::Sequence::create(
                {engine::EaseBackOut::create(engine::MoveTo::create(0.5f, {x, 10.0f})),
                 engine::CallFuncN::create([x](engine::Node* node) {
                     node->runAction(engine::RepeatForever::create(
                         engine::Sequence::create({engine::MoveTo::create(0.4f, {x, 0.0f}),
                                                   engine::MoveTo::create(0.4f, {x, 10.0f})})));
                 })}));
            DigWorld::hooks().playSound("itemAppear");
        }
    });
}

// As in the gift tip, the node's name is the state, and it changes as soon as a transition starts.
// It can thus read "hide" while the panel is still visible and fading out.
void GameScene::addCompetitorPanel() {
    auto* panel = engine::Node::create();
    panel->setName("hide");
    panel->setCascadeOpacityEnabled(true);
    panel->setPosition(10, 0);
    panel->setVisible(false);
    engine::Sprite* banner = engine::Sprite::create("label_chao_yue.png");
    banner->setAnchorPoint({0.0f, 0.0f});
    banner->setPosition(4, 72);
    panel->addChild(banner);
    engine::Label* name =
        shadowed(UIHelper::makeLabel("name", "mnjcy.ttf", 24, {108, 208, 248, 255}, 0, kBlack, 2));
    engine::Label* distance = shadowed(
        UIHelper::makeLabel("OverStep", UIHelper::kDefaultFont, 24, {248, 193, 76, 255}, 0, kBlack, 2));
    for (engine::Label* label : {name, distance}) {
        label->setAnchorPoint({0.0f, 0.0f});
        label->setSkewX(10.0f);
        panel->addChild(label);
    }
    name->setPosition(0, 36);
    distance->setPosition(0, 10);
    addChild(panel, kPanelZ);
    leaveAtFinalClean(panel);

    // The name is refreshed even while the panel is hidden, unlike the distance.
    events::listen(events::kChangeNpcName, name,
                   [name] { name->setString(OverStepAI::getInstance()->getCurrentNPCName()); });
    const auto showDistance = [distance] {
        distance->setString(std::to_string(whole_numbers::truncated(mapModel().getDistanceToNPC())));
    };
    // The rival moves every frame: a hidden panel lays nothing out, and catches up as it shows.
    events::listen(events::kUpdateNpcDistance, distance, [panel, showDistance] {
        if (panel->isVisible()) showDistance();
    });
    events::listen(events::kShowOverStepView, panel, [panel, showDistance] {
        // A repeated show event is ignored, so the slide does not restart under a panel that is
        // already up.
        if (panel->getName() != "hide") return;
        panel->setName("show");
        // A fade-out may still be running, and its closing Hide would make the panel vanish again
        // after this show.
        panel->stopAllActions();
        panel->setVisible(true);
        showDistance();
        // Hiding leaves the panel at y = 0 with its opacity faded towards 0, so both are reset
        // before it slides up from below.
        panel->setPositionY(-200);
        panel->setOpacity(255);
        panel->runAction(
            engine::EaseExponentialOut::create(engine::MoveTo::create(0.5f, {panel->getPositionX(), 0.0f})));
        const std::string current = OverStepAI::getInstance()->getCurrentNPCName();
        // Only the last name is remembered. A competitor that leaves and comes back is silent, but
        // the order A, B, A plays the sound three times.
        if (current != lastAnnouncedCompetitor()) {
            lastAnnouncedCompetitor() = current;
            DigWorld::hooks().playSound("otherAppear");
        }
    });
    events::listen(events::kHideOverStepView, panel, [panel] {
        if (panel->getName() != "show") return;
        panel->setName("hide");
        panel->stopAllActions();
        panel->setVisible(true);
        // The hide may interrupt the slide up, for example at y = -100. The panel is put at its
        // resting place first and fades there.
        panel->setPositionY(0);
        panel->runAction(engine::Sequence::create({engine::FadeTo::create(0.5f, 0), engine::Hide::create()}));
    });
}

void GameScene::addProfileButton() {
    auto* view = engine::Node::create();
    engine::Sprite* background = engine::Sprite::create("btn_bg.png");
    view->addChild(background);
    view->addChild(engine::Sprite::create("vtb_02.png"));
    ButtonBase* button = ButtonMaker::makeSimpleBtn(view, background->getContentSize());
    button->setName("profile");
    button->setPosition(WinPos::byOffSet(0, 1, 50, -50));
    addChild(button, kButtonZ);
    fadeIn(button);
    leaveAtFinalClean(button);
    button->setCallBack([this](engine::Node*) {
        // The click passes when both values agree, so neither dropping nor using a bomb is fine,
        // and so is doing both. One without the other drops the click, with no message.
        if (!clickAllowed()) return;
        // A visit counts only after the tip has been triggered. A player who opens the profile
        // earlier leaves "entered profile" unset, and the tip can still appear later.
        if (userBool(events::kShowProfileTip.name) && !userBool("entered profile")) {
            userData().setBoolByTag("entered profile", true);
            events::send(events::kHideProfileTip);
        }
        scene_nodes::openDialog<ProfileDialog>(this);
    });

    // Once the profile has been entered after the tip, neither the tip nor its listeners are
    // created again.
    if (userBool("entered profile")) return;
    engine::Sprite* tip = engine::Sprite::create("img_ti_shi.png");
    tip->setName("profile tip");
    tip->setPosition(30, 30);
    tip->setVisible(userBool(events::kShowProfileTip.name));
    button->addChild(tip, kTipZ);
    // When the trigger was reached in an earlier game the tip is already visible, so there is
    // nothing left to wait for.
    if (!userBool(events::kShowProfileTip.name)) {
        events::listen(events::kShowProfileTip, tip, [tip] {
            userData().setBoolByTag(events::kShowProfileTip.name, true);
            tip->setVisible(true);
        });
    }
    events::listen(events::kHideProfileTip, tip, [tip] { tip->removeFromParent(); });
}

void GameScene::addEarthButton() {
    engine::Armature* planet = scene_nodes::createArmature("animation_di_qiu");
    planet->getAnimation()->playWithIndex(0);
    planet->getAnimation()->setSpeedScale(0.5f);
    planet->setScale(0.8f);
    ButtonBase* button = ButtonBase::create();
    button->setName("earth");
    button->setNormalView(planet);
    button->setTouchRatio(30);
    // The pressed scale is absolute, not a factor. The release must restore the 0.8 that the
    // planet was given above, so the two values have to change together.
    button->setTouchBeginEffect([](ButtonBase* self) { self->getNormalView()->setScale(0.9f); });
    button->setTouchEndEffect([](ButtonBase* self) { self->getNormalView()->setScale(0.8f); });
    button->setPosition(WinPos::byOffSet(0, 1, 50, -150));
    button->setVisible(userBool(events::kShowEarthButton.name));
    addChild(button, kButtonZ);
    fadeIn(button);
    leaveAtFinalClean(button);
    // A click opens the dialog without touching "earth step", so the last step stored by the
    // listeners in initHUDItems still stands.
    button->setCallBack([this](engine::Node*) {
        if (clickAllowed()) scene_nodes::openDialog<EarthDialog>(this);
    });
    // The listener is needed only until the first reveal. It stores the flag, and from the next
    // game on the button is visible from creation.
    if (!userBool(events::kShowEarthButton.name)) {
        events::listen(events::kShowEarthButton, button, [button] {
            userData().setBoolByTag(events::kShowEarthButton.name, true);
            button->setVisible(true);
        });
    }
}

void GameScene::addBombButton() {
    engine::Sprite* picture = engine::Sprite::create("btn_boom.png");
    ButtonBase* button = ButtonMaker::makeSimpleBtn(picture, picture->getContentSize());
    button->setName("bomb");
    // revealBomb ends its flight at this same offset, so moving the button means moving the end of
    // that path too.
    button->setPosition(WinPos::byOffSet(1, 0, -64, 64));
    button->setVisible(userBool(events::kShowBomb.name));

    engine::ProgressTimer* shade = engine::ProgressTimer::create(engine::Sprite::create("btn_boom_mark.png"));
    shade->setName("cooldown");
    shade->setType(engine::ProgressTimer::Type::Radial);
    shade->setReverseDirection(true);
    shade->setVisible(false);
    button->addChild(shade, 1);
    engine::Label* count =
        shadowed(UIHelper::makeLabel("0", UIHelper::kDefaultFont, 24, {255, 255, 255, 255}, 0, kBlack, 2));
    count->setName("count");
    count->setPosition(10, -10);
    button->addChild(count);
    addChild(button, kButtonZ);
    fadeIn(button);
    leaveAtFinalClean(button);

    button->setCallBack([this](engine::Node*) {
        const Bomb* bomb = bombControlor().getCurrentBomb();
        // With no current bomb the test fails and the dialog opens, just as for a bomb that has
        // cooled down.
        if (bomb && bomb->getCoolTime() > 0.0f) {
            engine::showMessageBox("", I18N::getString("bombCd"));
            return;
        }
        // The first click that gets past the cooldown test retires the tip. The flag is checked
        // first, so the hide event is sent from here once for the stored data.
        if (!userBool("entered bomb")) {
            userData().setBoolByTag("entered bomb", true);
            events::send(events::kHideBombTip);
        }
        scene_nodes::openDialog<BombDialog>(this);
    });

    if (!userBool("entered bomb")) {
        engine::Armature* tip = scene_nodes::createArmature("ti_shi");
        tip->setName("bomb tip");
        tip->setPosition(-60, 60);
        tip->getAnimation()->playWithIndex(0, -1, 1);
        button->addChild(tip, kTipZ);
        events::listen(events::kHideBombTip, tip, [tip] { tip->removeFromParent(); });
    }
    // The reveal is tied to the stored flag, which is set when the flight lands and not when it
    // starts. A flight cut short leaves it unset, and the next game listens for the event again.
    if (!userBool(events::kShowBomb.name))
        events::listen(events::kShowBomb, button, [this, button] { revealBomb(button); });

    events::listen(events::kUpdateView, count, [button, shade, count] {
        const Bomb* bomb = bombControlor().getCurrentBomb();
        const float t = bomb ? bomb->getCoolTime() : 0.0f;
        // Visibility is worked out afresh on each view update, so setVisible calls made elsewhere
        // last only until the next one. Water and a drop hide the button for as long as they go
        // on.
        button->setVisible(userBool(events::kShowBomb.name) && !mapModel().isInWater() &&
                           !RoleControlor::getInstance()->isDropping());
        // The shade still carries the state of the previous update, so a visible shade with no
        // time left means the cooldown has just ended. This must come before the shade is updated
        // below. If t goes from 0.1 to 0, the effect plays once, and the next update finds the
        // shade hidden.
        if (t <= 0.0f && shade->isVisible()) {
            engine::Armature* ready = scene_nodes::createArmature("ani_zha_dan");
            button->addChild(ready);
            ArmatureAction::setAutoRemove(ready);
            ready->getAnimation()->playWithIndex(1, -1, 0);
        }
        shade->setVisible(t > 0.0f);
        count->setVisible(t > 0.0f);
        if (t > 0.0f) {
            // A positive t implies that bomb is not null, because a missing bomb gives t = 0. The
            // shade covers the share of time left: 3 of 12 seconds gives 25 percent.
            shade->setPercentage(t / bomb->getCoolTimeMax() * 100.0f);
            count->setString(std::to_string(whole_numbers::truncated(t)));
        }
    });
}

// Plays the opening animation in the middle of the screen and then flies it to the button's place.
// The real button stays hidden until the landing.
void GameScene::revealBomb(engine::Node* bombButton) {
    engine::Armature* flying = scene_nodes::createArmature("ani_boom1");
    flying->setName("bomb reveal");
    flying->setPosition(WinPos::byAnchor(0.5f, 0.6f));
    addChild(flying, kTipZ);
    // If the armature has no such bone, the reveal plays without its text.
    if (engine::Bone* bone = flying->getBone("kaiqi")) {
        bone->addDisplay(FontStyle::createLabelWithStyle(I18N::getString("bombopen"), "BombOpen"), 0);
    }
    flying->getAnimation()->setMovementEventCallFunc(
        [flying, bombButton](engine::MovementEventType type, const std::string&) {
            // A running action means the flight has already begun. Without this test, another
            // Complete during that second would start a second flight.
            if (type != engine::MovementEventType::Complete || flying->getNumberOfRunningActions() > 0)
                return;
            // The second control point lies 100 units straight above the end point, so the path
            // comes down onto the button from above.
            engine::BezierConfig path{WinPos::byAnchor(1, 0.6f), WinPos::byOffSet(1, 0, -64, 164),
                                      WinPos::byOffSet(1, 0, -64, 64)};
            flying->runAction(engine::Sequence::create(
                {engine::EaseExponentialInOut::create(engine::BezierTo::create(1.0f, path)),
                 engine::CallFunc::create([bombButton] {
                     // The view update reads this flag, so showing the button without setting it
                     // would be undone at the next update. RemoveSelf comes last in the sequence,
                     // after the button has taken the flying picture's place.
                     userData().setBoolByTag(events::kShowBomb.name, true);
                     bombButton->setVisible(true);
                 }),
                 engine::RemoveSelf::create()}));
        });
    flying->getAnimation()->playWithIndex(0, -1, 0);
    DigWorld::hooks().playSound("itemAppear");
}

/*
 * Opens small dialogs on the dialog stack and follows what happens to them and to the game behind
 * as they are covered, uncovered and closed. The stack and the active flags change at once, while
 * a closing dialog stays in the scene until its transition ends, so many checks come in pairs
 * around a short wait. Counters on the scene's own listeners show whether a touch or key got past
 * the dialogs. The later tests cover dialogs that pause play, including ones whose set-up fails.
 */
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/base/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Sprite.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/CommonDialog.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/ui/StuffDialog.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_test::DialogTest;
using engine::Vec2;

// A dialog whose layout is one empty node, with a chosen preset; counts its pulls.
template <typename Base>
class TestDialog : public Base {
public:
    static TestDialog* create(bool zoom = true) {
        auto* dialog = Dialog::initialised(new TestDialog());
        if (zoom) {
            DialogEffect::setZoomEffect(dialog);
        } else {
            DialogEffect::setNoneEffect(dialog);
        }
        return dialog;
    }
    // The base must be set up before anything is added. The empty node becomes the container whose
    // scale shows whether the dialog is open or covered.
    bool init() override {
        if (!Base::init()) return false;
        engine::Node* ui = engine::Node::create();
        this->addChild(ui);
        this->setUiContainer(ui);
        return true;
    }
    // Counts how often the dialog is brought back, then lets the real work run, so a test can tell
    // an uncovered dialog from one that was just left in place.
    void pull() override {
        ++pulls;
        Base::pull();
    }
    int pulls = 0;
};
using PlainDialog = TestDialog<Dialog>;

class DialogStackTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The game behind every dialog: a touch and a key listener on the scene itself.
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++gameTouches;
            return true;
        };
        // Scene-graph priority serves the nodes in front first, so the scene's listeners hear only
        // what the dialogs let through.
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene.get());
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode, engine::Event*) { ++gameKeys; };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
    }

    static DialogStack& stack() { return *DialogStack::getInstance(); }

    int gameTouches = 0;
    int gameKeys = 0;
};

TEST_F(DialogStackTest, OpeningCoversTheDialogBelowAndClosingUncoversIt) {
    PlainDialog* a = open(PlainDialog::create());
    // Long enough for the opening zoom to finish, so the scale can be compared with exactly 1.
    host.stepSeconds(0.3f);
    EXPECT_TRUE(a->isActive());
    EXPECT_FLOAT_EQ(a->getUiContainer()->getScale(), 1.0f);
    EXPECT_EQ(a->getBlackLayer()->getOpacity(), Dialog::kDefaultBlackLayerAlpha);
    host.tap({10, 10});
    EXPECT_EQ(gameTouches, 0) << "the active dialog swallows touches";

    PlainDialog* b = open(PlainDialog::create());
    host.stepSeconds(0.3f);
    EXPECT_FALSE(a->isActive());
    // A covered dialog is shrunk to nothing and its black layer is cleared, but it stays in the
    // scene, ready to be pulled back.
    EXPECT_FLOAT_EQ(a->getUiContainer()->getScale(), 0.0f);
    EXPECT_EQ(a->getBlackLayer()->getOpacity(), 0);
    EXPECT_TRUE(inScene(a));
    EXPECT_TRUE(b->isActive());
    EXPECT_EQ(stack().top(), b);

    // Back closes the front dialog. The one below is active again before another frame runs, while
    // the closed one is still on its way out.
    host.pressKey(engine::KeyCode::Back);
    EXPECT_FALSE(b->isActive());
    EXPECT_TRUE(a->isActive());
    EXPECT_EQ(a->pulls, 1);
    EXPECT_EQ(gameKeys, 0) << "the front-most dialog stops the key";
    host.stepSeconds(0.1f);
    EXPECT_TRUE(inScene(b)) << "the zoom removes the dialog only after its transition";
    // Still there after 0.1 s and gone after 0.2 s, so the closing transition ends between the
    // two.
    host.stepSeconds(0.1f);
    EXPECT_FALSE(inScene(b));
    EXPECT_EQ(stack().size(), 1u);

    // A covered dialog lets touches through; the uncovered one swallows again.
    host.tap({10, 10});
    EXPECT_EQ(gameTouches, 0);
    host.pressKey(engine::KeyCode::Back);
    host.stepSeconds(0.3f);
    EXPECT_TRUE(stack().empty());
    host.tap({10, 10});
    host.pressKey(engine::KeyCode::Back);
    EXPECT_EQ(gameTouches, 1);
    EXPECT_EQ(gameKeys, 1) << "with no dialog open the back key reaches the game";
}

TEST_F(DialogStackTest, ACoveredDialogLetsTouchesThrough) {
    PlainDialog* a = open(PlainDialog::create());
    open(PlainDialog::create())->hideBlackLayer();
    // Take the front dialog off the scene by another path: it leaves the stack, A stays covered.
    stack().top()->removeFromParent();
    EXPECT_EQ(stack().top(), a);
    // Leaving the scene takes a dialog off the stack but does not pull the one below, unlike
    // closing it with the back key.
    EXPECT_EQ(a->pulls, 0);
    host.tap({10, 10});
    EXPECT_EQ(gameTouches, 1);
}

TEST_F(DialogStackTest, PopAllHidesEveryDialogAndPullsNone) {
    std::vector<PlainDialog*> dialogs;
    // false picks the preset without a zoom.
    for (int i = 0; i < 3; ++i) dialogs.push_back(open(PlainDialog::create(false)));
    stack().popAll();
    EXPECT_TRUE(stack().empty());
    for (PlainDialog* dialog : dialogs) {
        EXPECT_FALSE(dialog->isActive());
        // Popping the dialogs one by one would pull each one as it was uncovered; popAll must skip
        // that.
        EXPECT_EQ(dialog->pulls, 0);
    }
    host.stepSeconds(0.05f);
    EXPECT_TRUE(inScene(dialogs[0])) << "the plain preset waits a tenth of a second";
    // 0.15 s have now passed in all, beyond the tenth of a second that the preset waits.
    host.stepSeconds(0.1f);
    for (PlainDialog* dialog : dialogs) EXPECT_FALSE(inScene(dialog));
    stack().pop();  // an empty stack stays quiet
}

TEST_F(DialogStackTest, ABackButtonWorksOnceEvenWhenTappedDuringTheHide) {
    PlainDialog* below = open(PlainDialog::create());
    PlainDialog* dialog = PlainDialog::create();
    engine::Sprite* picture = engine::Sprite::create();
    picture->setContentSize({100, 50});
    picture->setPosition(320, 300);
    // The picture needs a parent before it is converted, because the button takes its place there.
    dialog->getUiContainer()->addChild(picture);
    DialogHelper::setDialogBackBtn(dialog, ButtonMaker::convertSpriteToBtn(picture));
    open(dialog);
    host.stepSeconds(0.3f);

    host.tap({320, 300});
    EXPECT_EQ(stack().top(), below);
    // One frame is far shorter than the transition, so the closing dialog and its button are still
    // in the scene for the second tap.
    host.step(1);
    host.tap({320, 300});
    EXPECT_EQ(stack().top(), below) << "a second tap must not close the dialog below";
    EXPECT_TRUE(below->isActive());
}

TEST_F(DialogStackTest, ADelayEnabledButtonIgnoresTouchesButKeepsItsColours) {
    PlainDialog* dialog = open(PlainDialog::create());
    engine::Sprite* picture = engine::Sprite::create();
    picture->setContentSize({100, 50});
    picture->setPosition(320, 300);
    dialog->getUiContainer()->addChild(picture);
    ButtonBase* button = ButtonMaker::convertSpriteToBtn(picture);
    int clicks = 0;
    button->setCallBack([&](engine::Node*) { ++clicks; });
    // Unlike setEnabled(false), which turns the sprites gray, this holds touches back and leaves
    // the shader alone.
    DialogHelper::btnDelayEnable(button, DialogHelper::kButtonDelay);
    EXPECT_EQ(picture->getProgram(), engine::ShaderProgram::Default);
    host.stepSeconds(0.7f);
    host.tap({320, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(picture->getProgram(), engine::ShaderProgram::Default);
    // The button refuses a tap at 0.7 s and takes one at 0.85 s, so the delay ends between them.
    host.stepSeconds(0.15f);
    host.tap({320, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogStackTest, PausingDialogsHoldPlayWhileOpenAndReleaseItWhenClosed) {
    // Expects an open dialog that pauses play, and closes it. The container is put back to 0 at
    // the end so that the next call starts from the same place.
    const auto check = [this](Dialog* dialog) {
        EXPECT_TRUE(GameControlor::getInstance()->getPauseUpdate());
        const std::size_t before = actionContainer->getNumberOfRunningActions();
        // The move needs 1 s for 100 points. Unfrozen, it would stand at 50 after the half second;
        // after the dialog closes, 1.1 s are enough for the whole move.
        actionContainer->runAction(engine::MoveBy::create(1.0f, {100, 0}));
        host.stepSeconds(0.5f);
        EXPECT_FLOAT_EQ(actionContainer->getPositionX(), 0.0f) << "the world's sequences are frozen";
        dialog->onKeyBackTouched();
        EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
        host.stepSeconds(1.1f);
        EXPECT_FLOAT_EQ(actionContainer->getPositionX(), 100.0f);
        actionContainer->setPositionX(0);
        // The count was taken before the move was added, so equal numbers mean that it finished
        // and left nothing behind.
        EXPECT_EQ(actionContainer->getNumberOfRunningActions(), before);
    };
    check(open(TestDialog<StuffDialog>::create()));
    check(open(TestDialog<CommonDialog>::create()));
    // Even an inactive pausing dialog lets play go on when told to close.
    TestDialog<StuffDialog>* covered = open(TestDialog<StuffDialog>::create());
    open(PlainDialog::create());
    // The covered dialog is not the front one, so it gives up its pause but nothing is popped:
    // both dialogs stay on the stack.
    covered->onKeyBackTouched();
    EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
    EXPECT_EQ(stack().size(), 2u);
}

// A pausing dialog whose layout cannot be loaded: the set-up fails after play was paused.
template <typename Base>
class BrokenDialog : public Base {
public:
    static BrokenDialog* create() { return Dialog::initialised(new BrokenDialog()); }
    // The order matters: the base set-up has to run, and pause play, before the result is turned
    // into a failure. With false first, it would be skipped.
    bool init() override { return Base::init() && false; }
};

TEST_F(DialogStackTest, APausingDialogThatFailsToSetUpLetsPlayGoOn) {
    EXPECT_EQ(BrokenDialog<StuffDialog>::create(), nullptr);
    EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
    EXPECT_EQ(BrokenDialog<CommonDialog>::create(), nullptr);
    EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());

    // A failure does not release play held by a dialog that is open.
    open(TestDialog<StuffDialog>::create());
    // The open dialog still holds its own pause, so the failed one must take back no more than it
    // added.
    EXPECT_EQ(BrokenDialog<CommonDialog>::create(), nullptr);
    EXPECT_TRUE(GameControlor::getInstance()->getPauseUpdate()) << "the set-up undoes only its own pause";
}

}  // namespace

/*
 * Drives buttons with simulated touches and checks three things: how often the callback ran, which
 * of the two views is visible and whether the button is selected. Most tests take a button from
 * addButton, which places it at one fixed point and counts clicks in a counter shared by the
 * fixture. A press takes effect at touch down, while the click is decided when the finger lifts,
 * so several tests look at the button between the two. The last tests cover the layout of appended
 * nodes and the converters that turn existing nodes into buttons.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_test::DialogTest;
using engine::Vec2;

// All buttons from addButton raise the same counter, so a test that loops sets it back to 0, and
// one that needs to tell two buttons apart gives one of them its own callback.
class ButtonBaseTest : public DialogTest {
protected:
    static constexpr Vec2 kAt{320.0f, 500.0f};

    // A 100 × 60 button at kAt with a normal and a pressed view that counts its clicks.
    ButtonBase* addButton(engine::Node* parent = nullptr) {
        ButtonBase* button = ButtonBase::create();
        button->setNormalView(sizedSprite(100, 60));
        button->setPressedView(sizedSprite(100, 60));
        // The anchor of one half centres the area on the button, so it reaches from 270 to 370
        // across and from 470 to 530 upwards.
        button->setTouchArea({100, 60}, {0.5f, 0.5f});
        button->setPosition(kAt);
        button->setCallBack([this](engine::Node*) { ++clicks; });
        (parent ? parent : scene.get())->addChild(button);
        return button;
    }

    // The sprite has a size but no picture, so the tests need no image files.
    static engine::Sprite* sizedSprite(float width, float height) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setContentSize({width, height});
        return sprite;
    }

    int clicks = 0;
};

TEST_F(ButtonBaseTest, AFingerThatWandersFurtherThanTwentyPointsCancelsTheClick) {
    struct Case {
        float moveBy;
        int clicks;
    };
    // 20 still clicks and 21 does not, so the limit itself is allowed. The area reaches 30 points
    // up from its centre, so at 21 the finger is still inside and only the distance can have
    // cancelled the click.
    for (const Case& c : {Case{0.0f, 1}, Case{20.0f, 1}, Case{21.0f, 0}}) {
        SCOPED_TRACE(c.moveBy);
        clicks = 0;
        ButtonBase* button = addButton();
        host.touchDown(kAt);
        EXPECT_TRUE(button->getPressedView()->isVisible());
        host.touchMove(kAt + Vec2(0.0f, c.moveBy));
        host.touchUp(kAt + Vec2(0.0f, c.moveBy));
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_TRUE(button->getNormalView()->isVisible());
        EXPECT_FALSE(button->getPressedView()->isVisible());
        // The next round puts its button at the same point, so this one has to go first or both
        // would compete for the touch.
        button->removeFromParent();
    }
}

TEST_F(ButtonBaseTest, ARadiusReplacesTheRectangleAndExcludesItsEdge) {
    struct Case {
        float distance;
        bool hits;
    };
    // 39.9 hits and 40.0 misses, so the distance must be strictly less than the radius.
    for (const Case& c : {Case{39.9f, true}, Case{40.0f, false}, Case{5.0f, true}}) {
        SCOPED_TRACE(c.distance);
        clicks = 0;
        ButtonBase* button = addButton();
        // The smaller rectangle is needed for the proof: 39.9 along the diagonal is about 28.2 on
        // each axis, which would still lie inside the 100 × 60 area that addButton sets.
        button->setTouchArea({10, 10}, {0.5f, 0.5f});
        button->setTouchRatio(40.0f);
        // Along the diagonal, so 39.9 lies well outside the 10 × 10 rectangle.
        const Vec2 point = kAt + Vec2(c.distance / std::sqrt(2.0f), c.distance / std::sqrt(2.0f));
        host.tap(point);
        EXPECT_EQ(clicks, c.hits ? 1 : 0);
        button->removeFromParent();
    }
}

TEST_F(ButtonBaseTest, ACheckBoxTogglesAtTouchDownAndKeepsItWhenTheFingerWandersOff) {
    ButtonBase* button = addButton();
    button->setCheckBoxMode(true);
    EXPECT_FALSE(button->getSelected());
    host.touchDown(kAt);
    // The selection flips before the finger lifts, and the normal view stays visible during the
    // press.
    EXPECT_TRUE(button->getSelected());
    EXPECT_TRUE(button->getNormalView()->isVisible());
    // 50 points is past the limit of 20, so the callback does not run, yet the selection made at
    // touch down stays.
    host.touchMove(kAt + Vec2(0, 50));
    host.touchUp(kAt + Vec2(0, 50));
    EXPECT_TRUE(button->getSelected());
    EXPECT_EQ(clicks, 0);
    host.tap(kAt);
    EXPECT_FALSE(button->getSelected());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonBaseTest, ASelectedTabIgnoresTouchesAndLetsThemThroughToWhatLiesBehind) {
    int behindClicks = 0;
    ButtonBase* behind = addButton();
    behind->setCallBack([&](engine::Node*) { ++behindClicks; });
    // Both buttons stand at the same point. The tab was added later, so it lies in front and is
    // offered the touch first.
    ButtonBase* tab = addButton();
    tab->setIndexMode(true);
    EXPECT_TRUE(tab->getPressedView()->isVisible()) << "an unselected tab shows its pressed view";

    host.tap(kAt);
    EXPECT_TRUE(tab->getSelected());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behindClicks, 0);

    // The tab is now selected and turns the touch down, so the same tap reaches the button behind
    // it.
    host.tap(kAt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behindClicks, 1);

    // A cancelled touch drops an unselected tab back to unselected.
    tab->setSelected(false);
    host.touchDown(kAt);
    host.touchMove(kAt + Vec2(0, 30));
    // Checked before the finger lifts: the move past the limit is enough to drop the selection.
    EXPECT_FALSE(tab->getSelected());
    EXPECT_TRUE(tab->getPressedView()->isVisible());
    host.touchUp(kAt + Vec2(0, 30));
}

// Tabs in plain mode (the boards' tabs): the normal view shows "selected", the pressed view
// "unselected", and a press shows the pressed view until the finger lifts.
TEST_F(ButtonBaseTest, ADraggedAwayPressLeavesATabInPlainModeShowingItsSelection) {
    // Both states are tried because the view to return to depends on the selection: the normal
    // view for a selected tab, the pressed view for an unselected one.
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "the selected tab" : "the unselected tab");
        ButtonBase* tab = addButton();
        tab->setSelected(selected);
        host.touchDown(kAt);
        host.touchMove(kAt + Vec2(0, 30));
        host.touchUp(kAt + Vec2(0, 30));
        EXPECT_EQ(tab->getSelected(), selected);
        EXPECT_EQ(tab->getNormalView()->isVisible(), selected);
        EXPECT_EQ(tab->getPressedView()->isVisible(), !selected);
        tab->removeFromParent();
    }
    // A plain button that never had a selection comes back to its normal view.
    ButtonBase* plain = addButton();
    host.touchDown(kAt);
    host.touchMove(kAt + Vec2(0, 30));
    host.touchUp(kAt + Vec2(0, 30));
    // The unselected tab above ends the same drag on its pressed view. The difference is that
    // setSelected was never called on this button.
    EXPECT_TRUE(plain->getNormalView()->isVisible());
    EXPECT_FALSE(plain->getPressedView()->isVisible());
}

TEST_F(ButtonBaseTest, DisablingGraysEveryDescendantAndLetsTouchesThrough) {
    ButtonBase* button = addButton();
    // A child of the normal view shows that the change goes down the whole tree and not just to
    // the two views.
    engine::Sprite* deep = sizedSprite(10, 10);
    button->getNormalView()->addChild(deep);
    const std::vector<engine::Sprite*> sprites = {dynamic_cast<engine::Sprite*>(button->getNormalView()),
                                                  dynamic_cast<engine::Sprite*>(button->getPressedView()),
                                                  deep};
    button->setEnabled(false);
    for (engine::Sprite* sprite : sprites) EXPECT_EQ(sprite->getProgram(), engine::ShaderProgram::Grayscale);
    host.tap(kAt);
    EXPECT_EQ(clicks, 0);

    // Enabling has to undo the shader on the same sprites, the nested one included, and let clicks
    // through again.
    button->setEnabled(true);
    for (engine::Sprite* sprite : sprites) EXPECT_EQ(sprite->getProgram(), engine::ShaderProgram::Default);
    host.tap(kAt);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonBaseTest, TheGuideMessageGoesOutOnceAtTheNextClick) {
    dialog_test::EventRecorder recorder({"guide step"});
    ButtonBase* button = addButton();
    button->setGuideMessage("guide step");
    host.tap(kAt);
    host.tap(kAt);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_TRUE(recorder.events.front().data.empty());
    // The message is emptied once sent, which is why the second tap sends nothing although it
    // still counts as a click.
    EXPECT_EQ(button->getGuideMessage(), "");
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonBaseTest, OnceModeAndMissingHandlers) {
    ButtonBase* once = addButton();
    once->setOnceMode(true);
    host.tap(kAt);
    host.tap(kAt);
    EXPECT_EQ(clicks, 1);

    // Without a handler a click only counts as the first; nothing plays, nothing is sent.
    dialog_test::EventRecorder recorder({"silent"});
    // Built by hand because addButton would install a callback. It has no views either, so the tap
    // must also work without them.
    ButtonBase* silent = ButtonBase::create();
    silent->setTouchArea({50, 50}, {0.5f, 0.5f});
    silent->setPosition(100, 100);
    silent->setGuideMessage("silent");
    scene->addChild(silent);
    host.tap({100, 100});
    EXPECT_TRUE(silent->getClickedOnce());
    EXPECT_TRUE(recorder.events.empty());
    // The message is kept, since it is used up only when it is really sent.
    EXPECT_EQ(silent->getGuideMessage(), "silent");
}

TEST_F(ButtonBaseTest, AppendedNodesFormOneRowCentredOnTheOrigin) {
    ButtonBase* button = ButtonBase::create();
    engine::Sprite* a = sizedSprite(100, 10);
    engine::Sprite* b = sizedSprite(50, 10);
    // The scale counts towards the row: 50 wide at scale 2 takes up 100.
    b->setScale(2.0f);
    engine::Sprite* c = sizedSprite(40, 10);
    c->setPositionY(7);
    // The row starts at -120, half of 240, so a is centred at -120 + 50 = -70. That depends on the
    // nodes appended after it, so earlier nodes have to move as later ones join.
    for (auto* node : {a, b, c}) button->appendSomething(node);
    // Total 240: centres at -70, 30, 100.
    EXPECT_FLOAT_EQ(a->getPositionX(), -70.0f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 30.0f);
    EXPECT_FLOAT_EQ(c->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(c->getPositionY(), 7.0f);
}

TEST_F(ButtonBaseTest, ConvertersPutTheButtonWhereTheNodeStood) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    engine::Sprite* plain = sizedSprite(80, 40);
    plain->setPosition(200, 300);
    parent->addChild(plain);
    // The new button takes over the sprite's parent and position, and the sprite becomes its
    // normal view at the origin. Had the sprite kept (200, 300), it would be drawn that far away
    // from the button.
    ButtonBase* button = ButtonMaker::convertSpriteToBtn(plain);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), parent);
    EXPECT_EQ(button->getPosition(), Vec2(200, 300));
    EXPECT_EQ(button->getNormalView(), plain);
    EXPECT_EQ(plain->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(button->isCascadeOpacityEnabled());
    // The point is 30 across and 10 up from the centre, inside the half size of 40 × 20. A
    // converted sprite shows a press by growing to 1.1 and returns to 1.0 on release.
    host.touchDown({230, 310});
    EXPECT_FLOAT_EQ(plain->getScale(), 1.1f);
    host.touchUp({230, 310});
    EXPECT_FLOAT_EQ(plain->getScale(), 1.0f);

    struct Case {
        const char* first;
        const char* second;
        bool index;
    };
    // The converters find the two pictures by child name, and each converter expects its own pair
    // of names.
    for (const Case& c : {Case{"normal", "pressed", false}, Case{"selected", "unselected", true}}) {
        SCOPED_TRACE(c.first);
        engine::Node* container = engine::Node::create();
        container->setPosition(50, 60);
        engine::Sprite* first = sizedSprite(30, 30);
        first->setName(c.first);
        first->setPosition(5, 5);
        engine::Sprite* second = sizedSprite(30, 30);
        second->setName(c.second);
        container->addChild(first);
        container->addChild(second);
        parent->addChild(container);
        ButtonBase* converted = c.index ? ButtonMaker::convertIndexBtn(container)
                                        : ButtonMaker::convertBtnWithNormalAndPressedView(container);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(container->getParent(), nullptr);
        EXPECT_EQ(converted->getParent(), parent);
        // The button stands where the container stood; the first picture's own offset of (5, 5) is
        // dropped.
        EXPECT_EQ(converted->getPosition(), Vec2(50, 60));
        EXPECT_EQ(converted->getNormalView(), first);
        EXPECT_EQ(first->getPosition(), Vec2(0, 0));
        EXPECT_EQ(converted->getPressedView(), second);
        // A tab starts unselected: its "unselected" picture shows.
        EXPECT_EQ(second->isVisible(), c.index);
        // The button with two pictures gets an effect for the start of a touch; the tab gets none.
        EXPECT_EQ(static_cast<bool>(converted->getTouchBeginEffect()), !c.index);
    }

    // A container without the named children gives nullptr and one log line.
    engine::Node* empty = engine::Node::create();
    parent->addChild(empty);
    EXPECT_EQ(ButtonMaker::convertBtnWithNormalAndPressedView(empty), nullptr);
    EXPECT_EQ(log.count("lacks its child"), 1u);
    EXPECT_EQ(ButtonMaker::convertSpriteToBtn(nullptr), nullptr);
}

}  // namespace

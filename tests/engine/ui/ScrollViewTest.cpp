/*
 * Moves scroll and list views by jumps, touches and the wheel, and reads the inner container's
 * position to see the effect. With 1000 of content behind a view 200 high, y runs from -800 when
 * the top shows to 0 when the bottom does. makeView() puts such a view in the fixture's scene,
 * drag() plays a finger frame by frame, and further host steps let inertia and bounce run on after
 * the release. The list test applies the same geometry to rows stacked from the top.
 */
#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class ScrollViewTest : public testing::UiFixture {
protected:
    // A 300 x 200 view at (100, 100) over 300 x 1000 of content, showing its top.
    ScrollView* makeView() {
        ScrollView* view = ScrollView::create();
        view->setContentSize({300, 200});
        view->setInnerContainerSize({300, 1000});
        view->setPosition(100, 100);
        scene->addChild(view);
        return view;
    }
    void drag(const Vec2& from, const Vec2& by, int moves) {
        host.touchDown(from);
        for (int i = 1; i <= moves; ++i) {
            // The cast keeps the fraction: integer division would leave the finger at `from` until
            // the last move. Five moves over 100 touch at 20, 40, 60, 80 and 100.
            host.touchMove(from + by * (static_cast<float>(i) / moves));
            // A frame per move, so the drag takes time instead of happening all at once.
            host.step();
        }
        host.touchUp(from + by);
    }
};

TEST_F(ScrollViewTest, StartsAtTheTopAndJumpsToPercentages) {
    ScrollView* view = makeView();
    view->jumpToTop();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -800.0f);
    // Each percent is worth 8, so 50 gives -800 + 400 = -400. Values outside 0 to 100 stop at the
    // nearer edge.
    const struct {
        float percent;
        float y;
    } cases[] = {{0, -800}, {50, -400}, {100, 0}, {-10, -800}, {150, 0}};
    for (const auto& c : cases) {
        view->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.y) << c.percent;
    }
}

TEST_F(ScrollViewTest, ChildrenOutsideTheVisibleAreaFailTheClippingTest) {
    ScrollView* view = makeView();
    view->jumpToTop();
    Widget* top = Widget::create();
    top->setContentSize({50, 50});
    // With the top showing, content from 800 to 1000 is visible: 950 lies inside it, and the other
    // child at 50 far below.
    top->setPosition(150, 950);
    view->addChild(top);
    Widget* bottom = Widget::create();
    bottom->setContentSize({50, 50});
    bottom->setPosition(150, 50);
    view->addChild(bottom);
    // Children go into the inner container so that they scroll with it, yet the view still finds
    // them by name.
    EXPECT_EQ(top->getParent(), view->getInnerContainer());
    top->setName("top");
    EXPECT_EQ(view->getChildByName("top"), top);
    const Vec2 topPoint = top->convertToWorldSpace({25, 25});
    const Vec2 bottomPoint = bottom->convertToWorldSpace({25, 25});
    EXPECT_TRUE(top->isClippingParentContainsPoint(topPoint));
    EXPECT_FALSE(bottom->isClippingParentContainsPoint(bottomPoint));
    view->jumpToBottom();
    // The point is worked out again because the jump moved the child in world space; the earlier
    // one no longer lies on it.
    EXPECT_TRUE(bottom->isClippingParentContainsPoint(bottom->convertToWorldSpace({25, 25})));
}

TEST_F(ScrollViewTest, DragScrollsAndInertiaCarriesOnThenStops) {
    ScrollView* view = makeView();
    view->jumpToTop();
    // Moving the finger up by 100 carries the content along, from -800 to -700.
    drag({250, 150}, {0, 100}, 5);
    const float released = view->getInnerContainerPosition().y;
    EXPECT_NEAR(released, -700.0f, 1e-3);
    EXPECT_TRUE(view->isAutoScrolling());
    host.step(10);
    const float coasting = view->getInnerContainerPosition().y;
    EXPECT_GT(coasting, released + 50.0f);
    // Long enough for the coasting to run out. The ten frames after it show that the view then
    // really stays put.
    host.stepSeconds(5.0f);
    EXPECT_FALSE(view->isAutoScrolling());
    const float rest = view->getInnerContainerPosition().y;
    host.step(10);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, rest);
}

TEST_F(ScrollViewTest, WithoutInertiaTheContentStopsWhereTheFingerLeftIt) {
    ScrollView* view = makeView();
    view->setInertiaScrollEnabled(false);
    view->jumpToTop();
    drag({250, 150}, {0, 100}, 5);
    // Thirty frames in which inertia would show, if there were any.
    host.step(30);
    EXPECT_NEAR(view->getInnerContainerPosition().y, -700.0f, 1e-3);
}

TEST_F(ScrollViewTest, PullingPastAnEdgeBouncesBackOrStopsAtIt) {
    for (const bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        ScrollView* view = makeView();
        view->setBounceEnabled(bounce);
        view->jumpToTop();
        drag({250, 250}, {0, -80}, 4);  // pull the top down, past the edge
        const float released = view->getInnerContainerPosition().y;
        if (bounce) {
            // Past the edge the content follows at half the distance: -800 - 80 / 2 = -840.
            EXPECT_NEAR(released, -840.0f, 1e-3);  // half the pull
        } else {
            EXPECT_FLOAT_EQ(released, -800.0f);
        }
        host.stepSeconds(3.0f);
        // Both cases end at the edge: one springs back to it, the other never left.
        EXPECT_NEAR(view->getInnerContainerPosition().y, -800.0f, 0.5f);
        // Takes the view out of the scene, so that the next round's touches reach only the new
        // one.
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AHundredRowListFromOneModel) {
    ListView* list = ListView::create();
    list->setContentSize({300, 200});
    list->setItemsMargin(4);
    scene->addChild(list);
    Widget* model = Widget::create();
    model->setName("item");
    model->setContentSize({300, 60});
    model->setAnchorPoint({0, 0});
    Text* label = Text::create("row", "", 20);
    label->setName("name");
    model->addChild(label);
    // The model is also the first row, so 99 copies make a hundred.
    list->pushBackCustomItem(model);
    list->setItemModel(model);
    for (int i = 0; i < 99; ++i) list->pushBackDefaultItem();

    ASSERT_EQ(list->getItems().size(), 100u);
    // 100 rows of 60 and 99 gaps of 4 make 6396; there is no gap after the last row.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 100 * 60 + 99 * 4);
    for (const int index : {0, 1, 50, 99}) {
        SCOPED_TRACE(index);
        Node* item = list->getItem(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(list->getIndex(item), index);
        // Rows are anchored at their bottom left, so y is a row's lower edge. Each row and gap
        // takes 64: row 1 is at 6396 - 60 - 64 = 6272.
        EXPECT_FLOAT_EQ(item->getPositionY(), list->getInnerContainerSize().height - 60 - index * 64.0f);
        auto* name = dynamic_cast<Text*>(item->getChildByName("name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), "row");
    }
    // Copies are independent of the model.
    dynamic_cast<Text*>(list->getItem(3)->getChildByName("name"))->setString("4");
    EXPECT_EQ(label->getString(), "row");
    EXPECT_EQ(list->getItem(100), nullptr);
    list->jumpToTop();
    EXPECT_TRUE(dynamic_cast<Widget*>(list->getItem(0))
                    ->isClippingParentContainsPoint(list->getItem(0)->convertToWorldSpace({10, 10})));
    // This row is the model itself, so `model` and `label` aren't used from here on.
    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 99u);

    // Hidden rows take no room: the shown ones close up from the top, and the list is no taller
    // than they are (or than the view).
    for (int i = 2; i < 99; ++i) list->getItem(i)->setVisible(false);
    list->getItem(50)->setVisible(true);
    list->doLayout();
    // Rows 0, 1 and 50 are left: 3 * 60 + 2 * 4 = 188, less than the view's 200, which is
    // therefore the height.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 200.0f);
    const float top = list->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), top - 60);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), top - 60 - 64);
    // The index stays 50 although the row is drawn third, two steps of 64 below the first.
    EXPECT_FLOAT_EQ(list->getItem(50)->getPositionY(), top - 60 - 2 * 64);
}

TEST_F(ScrollViewTest, TheWheelScrollsTheViewUnderThePointerAndStopsAtTheEdges) {
    ScrollView* view = makeView();
    host.step();
    ASSERT_FLOAT_EQ(view->getInnerContainerPosition().y, -800.0f);
    // The steps run in order on one view, so each y is the position after all the amounts so far.
    // A positive amount moves towards the bottom, and 5000 stops at 0 since only 800 can be
    // scrolled.
    const struct {
        float amount;
        float y;
    } steps[] = {{ScrollView::kWheelStep, -800.0f + ScrollView::kWheelStep},
                 {-ScrollView::kWheelStep, -800.0f},
                 {-ScrollView::kWheelStep, -800.0f},  // the top holds, no bounce
                 {5000.0f, 0.0f}};
    for (const auto& step : steps) {
        // True even for the step that finds the view at its edge already: the wheel counts as
        // handled when a view lies under the pointer, whether or not it moves.
        EXPECT_TRUE(ScrollView::scrollWheelAt({250, 200}, step.amount));
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, step.y) << step.amount;
    }
    EXPECT_FALSE(ScrollView::scrollWheelAt({50, 50}, ScrollView::kWheelStep)) << "outside the view";
    view->setVisible(false);
    EXPECT_FALSE(ScrollView::scrollWheelAt({250, 200}, ScrollView::kWheelStep)) << "a hidden view";
}

TEST_F(ScrollViewTest, TheWheelScrollsOnlyTheFrontViewOfTwo) {
    ScrollView* back = makeView();
    ScrollView* front = makeView();
    // Both views cover the same area, so only their order decides which of them gets the wheel.
    front->setLocalZOrder(1);
    host.step();
    EXPECT_TRUE(ScrollView::scrollWheelAt({250, 200}, ScrollView::kWheelStep));
    EXPECT_FLOAT_EQ(front->getInnerContainerPosition().y, -800.0f + ScrollView::kWheelStep);
    // The wheel isn't passed on to the view behind.
    EXPECT_FLOAT_EQ(back->getInnerContainerPosition().y, -800.0f);
}

}  // namespace
}  // namespace engine

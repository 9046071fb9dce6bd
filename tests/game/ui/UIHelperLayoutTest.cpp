/*
 * Checks the layout arithmetic and the subtree setters of UIHelper on bare numbers and on nodes
 * that belong to no running scene. The grid tests are tables of input and expected result; in them
 * y grows upwards from the bottom edge of the grid, so cell 0 has the highest y although it comes
 * first. Position, total height and scroll percentage rest on the same row count, so a change to
 * its rounding shows in more than one table. The limit and tree tests build small nodes, call the
 * helper and read the result back from the nodes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/ui/UIHelper.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

TEST(UIHelperGridTest, CellsFillRowsFromTheTopLeft) {
    struct Case {
        int index;
        int count;
        int columns;
        Vec2 anchor;
        Vec2 position;
    };
    // Cells of 300 x 60.
    const std::vector<Case> cases = {
        // 5 cells in 2 columns: 3 rows, the last one half full.
        {0, 5, 2, {0, 0}, {0, 120}},
        {1, 5, 2, {0, 0}, {300, 120}},
        {2, 5, 2, {0, 0}, {0, 60}},
        {3, 5, 2, {0, 0}, {300, 60}},
        {4, 5, 2, {0, 0}, {0, 0}},
        {0, 5, 2, {0.5f, 0.5f}, {150, 150}},
        {4, 5, 2, {1, 1}, {300, 60}},
        // Full rows only: 4 cells in 2 columns make 2 rows.
        {0, 4, 2, {0, 0}, {0, 60}},
        {3, 4, 2, {0, 0}, {300, 0}},
        // One column is a list.
        {2, 3, 1, {0, 0}, {0, 0}},
        {0, 3, 1, {0, 0}, {0, 120}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testing::Message()
                     << testCase.index << " of " << testCase.count << " in " << testCase.columns);
        // The cell gives a column and a row, the row is counted down from the top, and the anchor
        // then adds its share of one cell. Cell 4 of 5 in 2 columns is column 0, row 2 of 3: its
        // corner is (0, (3 - 1 - 2) * 60) = (0, 0), and anchor (1, 1) moves that to (300, 60).
        const Vec2 got = UIHelper::getNodePosInGrid(testCase.index, testCase.count, testCase.columns, 300, 60,
                                                    testCase.anchor);
        EXPECT_FLOAT_EQ(got.x, testCase.position.x);
        EXPECT_FLOAT_EQ(got.y, testCase.position.y);
    }
}

TEST(UIHelperGridTest, TotalHeightCountsAPartRowAsARow) {
    struct Case {
        int count;
        int columns;
        float height;
    };
    const std::vector<Case> cases = {{5, 2, 180}, {4, 2, 120}, {1, 3, 60},
                                     {0, 3, 0},   {7, 7, 60},  {8, 7, 120}};
    for (const auto& testCase : cases) {
        // Rows are rounded up: 5 cells in 2 columns need 3 rows, 180 high, and the eighth cell in
        // 7 columns opens a second row, 120 high. A grid with no cells has no rows and a height of
        // 0.
        EXPECT_FLOAT_EQ(UIHelper::getTotalHeight(testCase.count, testCase.columns, 60), testCase.height)
            << testCase.count << " in " << testCase.columns;
    }
}

TEST(UIHelperGridTest, JumpPercentBringsTheRowToTheTopAndStopsAtTheBottom) {
    struct Case {
        int index;
        int count;
        float viewHeight;
        float percent;
    };
    // Two columns of cells 100 high.
    const std::vector<Case> cases = {
        {0, 20, 400, 0},     // 1000 high, 600 to scroll
        {1, 20, 400, 0},     // same row as cell 0
        {6, 20, 400, 50},    // row 3: 300 of 600
        {12, 20, 400, 100},  // row 6 reaches the bottom exactly
        {19, 20, 400, 100},  // the last row cannot come to the top: held at the bottom
        {3, 6, 300, 0},      // the grid fits in the view: nothing to scroll
        {3, 6, 500, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.index << " of " << testCase.count);
        // The percentage is the top of the cell's row divided by the height that can be scrolled,
        // then limited to 100. Cell 19 is in row 9, so its top is at 900 of 600 and is held at
        // 100. With 6 cells the grid is 300 high: a view of 300 leaves a scroll height of 0, which
        // must not become a divisor.
        EXPECT_FLOAT_EQ(
            UIHelper::jumpPercentById(testCase.index, testCase.count, 2, 100, testCase.viewHeight),
            testCase.percent);
    }
}

TEST(UIHelperGridTest, AGridWithoutColumnsIsRefusedWithAMessage) {
    // The capture has to exist before the calls whose messages it counts.
    data_test::LogCapture log;
    const Vec2 position = UIHelper::getNodePosInGrid(3, 5, 0, 300, 60, {0, 0});
    EXPECT_EQ(position, Vec2(0, 0));
    EXPECT_FLOAT_EQ(UIHelper::getTotalHeight(5, 0, 60), 0);
    EXPECT_FLOAT_EQ(UIHelper::jumpPercentById(3, 5, -1, 60, 100), 0);
    // One message for each of the three calls. A negative column count is refused like zero, and
    // the results fall back to zero values instead of a division by the column count.
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.contains("0 columns"));
}

TEST(UIHelperLimitTest, NodesShrinkToTheLimitButNeverGrow) {
    struct Case {
        engine::Size content;
        float limit;
        float widthScale;
        float heightScale;
    };
    const std::vector<Case> cases = {
        {{80, 40}, 100, 1, 1},   {{200, 40}, 100, 0.5f, 1}, {{100, 400}, 100, 1, 0.25f},
        {{100, 100}, 100, 1, 1}, {{0, 0}, 100, 1, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.content.width << " x " << testCase.content.height);
        RefPtr<engine::Node> node(engine::Node::create());
        node->setContentSize(testCase.content);
        // A scale left from before does not count: the content is what is measured.
        node->setScale(3.0f);
        UIHelper::setLimitWidth(node.get(), testCase.limit);
        // A width limit scales both axes by one factor, so the proportions stay: 200 x 40 with a
        // limit of 100 gets 0.5 and shows as 100 x 20. Empty content keeps scale 1, since there is
        // no width to divide by.
        EXPECT_FLOAT_EQ(node->getScaleX(), testCase.widthScale);
        EXPECT_FLOAT_EQ(node->getScaleY(), testCase.widthScale);
        // Set again so that the height result cannot be the scale the width call left behind.
        node->setScale(3.0f);
        UIHelper::setLimitHeight(node.get(), testCase.limit);
        EXPECT_FLOAT_EQ(node->getScaleX(), testCase.heightScale);
        EXPECT_FLOAT_EQ(node->getScaleY(), testCase.heightScale);
    }
    // A null node is accepted; getting past these calls without a crash is the whole check.
    UIHelper::setLimitWidth(nullptr, 10);
    UIHelper::setLimitHeight(nullptr, 10);
}

TEST(UIHelperTreeTest, ColourAndProgramReachTheWholeSubtree) {
    // The root is held by a RefPtr; the nodes below it are raw pointers that stay usable because
    // their parents keep them.
    RefPtr<engine::Node> root(engine::Node::create());
    engine::Sprite* child = engine::Sprite::create();
    engine::Node* middle = engine::Node::create();
    engine::Sprite* grandChild = engine::Sprite::create();
    root->addChild(child);
    root->addChild(middle);
    middle->addChild(grandChild);

    UIHelper::setColor(root.get(), {10, 20, 30});
    // The plain node in the middle takes the colour as well as the sprites, and the walk continues
    // through it to the grandchild.
    for (const engine::Node* node :
         {root.get(), static_cast<engine::Node*>(child), middle, static_cast<engine::Node*>(grandChild)}) {
        EXPECT_EQ(node->getColor(), engine::Color3B(10, 20, 30));
    }

    UIHelper::setGlprogramState(root.get(), engine::ShaderProgram::Grayscale);
    EXPECT_EQ(child->getProgram(), engine::ShaderProgram::Grayscale);
    EXPECT_EQ(grandChild->getProgram(), engine::ShaderProgram::Grayscale);
    // Starting at the middle node changes what is below it and leaves its sibling in greyscale, so
    // the setter works downwards from the node it is given and not from the root.
    UIHelper::setGlprogramState(middle, engine::ShaderProgram::Default);
    EXPECT_EQ(child->getProgram(), engine::ShaderProgram::Grayscale);
    EXPECT_EQ(grandChild->getProgram(), engine::ShaderProgram::Default);

    UIHelper::setColor(nullptr, {1, 2, 3});
    UIHelper::setGlprogramState(nullptr, engine::ShaderProgram::Default);
}

}  // namespace

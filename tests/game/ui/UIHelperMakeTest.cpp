/*
 * Builds labels and scroll views through the UIHelper factories and reads each setting back from
 * the finished object. The fixture supplies a headless host for them to be made in and captures
 * the log meanwhile. Expected values are the arguments themselves, apart from defaults that the
 * factories or the widgets fill in, such as the line height, the alignments and the font.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/UIHelper.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using engine::Color4B;
using engine::RefPtr;

class UIHelperMakeTest : public ::testing::Test {
protected:
    // Declared before the log capture, so the host is made first and destroyed last.
    engine::HeadlessHost host;
    // The default font is an app resource these tests do not have; its log line is expected.
    data_test::LogCapture quiet;
};

TEST_F(UIHelperMakeTest, LabelsTakeEveryParameterAndOutlineOnlyWhenSized) {
    struct Case {
        const char* name;
        int outlineSize;
        bool outlined;
    };
    for (const Case& testCase :
         std::vector<Case>{{"outlined", 2, true}, {"no outline", 0, false}, {"negative", -1, false}}) {
        SCOPED_TRACE(testCase.name);
        // The result goes straight into a RefPtr, which keeps the label alive for the checks.
        RefPtr<engine::Label> label(UIHelper::makeLabel("Depth 12 m", "DejaVuSans.ttf", 26, {1, 2, 3, 200},
                                                        testCase.outlineSize, {9, 8, 7, 255}, 1.5f, 180));
        EXPECT_EQ(label->getString(), "Depth 12 m");
        EXPECT_EQ(label->getTTFConfig().fontFilePath, "DejaVuSans.ttf");
        EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 26);
        EXPECT_EQ(label->getTextColor(), Color4B(1, 2, 3, 200));
        // A size of 0 and a negative size both mean no outline, even though an outline colour is
        // passed in every case.
        EXPECT_EQ(label->isOutlineEnabled(), testCase.outlined);
        if (testCase.outlined) {
            EXPECT_EQ(label->getOutlineColor(), Color4B(9, 8, 7, 255));
            EXPECT_EQ(label->getTTFConfig().outlineSize, testCase.outlineSize);
        }
        EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 1.5f);
        // The line height is not an argument of the call; with font size 26 it has to come out as
        // 36.
        EXPECT_FLOAT_EQ(label->getLineHeight(), 36);
        EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 180);
        // Lines wrap at the maximum width of 180, while the label gets no fixed box: its
        // dimensions stay zero.
        EXPECT_EQ(label->getDimensions(), engine::Size::zero());
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlign::Left);
        EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlign::Top);
    }
}

TEST_F(UIHelperMakeTest, LabelsWithoutAFontOfTheirOwnUseTheGamesFont) {
    RefPtr<engine::Label> label(UIHelper::makeLabel("Dig"));
    // With the text as the only argument, the font must be the game's own file, whether or not
    // that file can be loaded here.
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "txxchj.ttf");
}

TEST_F(UIHelperMakeTest, ScrollViewsAreVerticalBouncingBarlessAndAtTheTop) {
    RefPtr<engine::ScrollView> view(UIHelper::makeScrollView({500, 300}, {500, 900}));
    EXPECT_EQ(view->getDirection(), engine::ScrollView::Direction::Vertical);
    EXPECT_EQ(view->getContentSize(), engine::Size(500, 300));
    EXPECT_EQ(view->getInnerContainerSize(), engine::Size(500, 900));
    EXPECT_TRUE(view->isBounceEnabled());
    EXPECT_FALSE(view->isScrollBarEnabled());
    // The content is 900 high in a view of 300, so there are 600 to scroll and the start position
    // matters: 0 percent is the top.
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
}

}  // namespace

/*
 * Checks how colour strings become colour values and how a short tip label behaves on a running
 * scene. The colour tests walk tables of texts with their expected components and use a log
 * capture to see which texts are reported. The tip tests step a headless host by frames or seconds
 * and look at the label between the steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/base/GameUtils.h"
#include "game/base/WinPos.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using engine::Color4B;

TEST(GameUtilsColorTest, RgbaStringsComponentByComponent) {
    struct Case {
        const char* text;
        Color4B color;
        bool complete;
    };
    // Components wrap to 8 bits: 300 - 256 = 44, 1000 - 3 * 256 = 232, and -1 becomes 255. Surplus
    // parts or trailing text after the fourth number still count as complete.
    const std::vector<Case> cases = {
        {"255,128,0,64", {255, 128, 0, 64}, true},
        {"1,2,3", {1, 2, 3, 0}, false},
        {"300,0,0,0", {44, 0, 0, 0}, true},
        {"-1,256,511,1000", {255, 0, 255, 232}, true},
        // Low 8 bits even beyond the integer range: 2^32 + 1.
        {"4294967297,0,0,0", {1, 0, 0, 0}, true},
        {" 1, 2,\t3, +4", {1, 2, 3, 4}, true},
        {"1,2,3,4,5", {1, 2, 3, 4}, true},
        {"9,8,7,6 trailing", {9, 8, 7, 6}, true},
        // Reading stops at the first part that is not a number; the rest count as 0.
        {"1 ,2,3,4", {1, 0, 0, 0}, false},
        {"1,x,3,4", {1, 0, 0, 0}, false},
        {"1,,3,4", {1, 0, 0, 0}, false},
        {"abc", {0, 0, 0, 0}, false},
        {"", {0, 0, 0, 0}, false},
        {"-", {0, 0, 0, 0}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        data_test::LogCapture log;
        EXPECT_EQ(GameUtils::RGBAStringToColor(testCase.text), testCase.color);
        EXPECT_EQ(log.lines.empty(), testCase.complete);
        if (!testCase.complete) {
            // The quotes belong to the search: for the empty text a bare search would match any
            // line, while this one needs a logged pair of quotes.
            EXPECT_TRUE(log.contains(std::string("\"") + testCase.text + "\""));
        }
    }
}

TEST(GameUtilsColorTest, RgbStringsReadThreeComponents) {
    struct Case {
        const char* text;
        engine::Color3B color;
    };
    // The same wrapping applies here: 266 - 256 = 10 and 256 - 2 = 254.
    const std::vector<Case> cases = {
        {"10,20,30", {10, 20, 30}}, {"10,20,30,40", {10, 20, 30}},
        {"10,20", {10, 20, 0}},     {"266,-2,0", {10, 254, 0}},
        {"red", {0, 0, 0}},
    };
    data_test::LogCapture quiet;
    for (const auto& testCase : cases)
        EXPECT_EQ(GameUtils::RGBStringToColor(testCase.text), testCase.color) << testCase.text;
}

TEST(GameUtilsTipTest, WithoutARunningSceneNothingHappens) {
    engine::HeadlessHost host;
    GameUtils::simpleTip("nobody sees this");
    host.step(1);
    SUCCEED();
}

TEST(GameUtilsTipTest, ATipFloatsUpFadesAndGoesAway) {
    engine::HeadlessHost host;
    engine::Scene* scene = engine::Scene::create();
    host.runScene(scene);
    host.step(1);
    const std::size_t before = scene->getChildrenCount();

    GameUtils::simpleTip("Saved!");
    ASSERT_EQ(scene->getChildrenCount(), before + 1);
    auto* tip = dynamic_cast<engine::Label*>(scene->getChildren().back());
    ASSERT_NE(tip, nullptr);
    // The extra reference keeps the label readable after the scene has let go of it.
    engine::RefPtr<engine::Label> keep(tip);
    EXPECT_EQ(tip->getString(), "Saved!");
    EXPECT_EQ(tip->getLocalZOrder(), 1000);
    EXPECT_FLOAT_EQ(tip->getRenderingFontSize(), 32);
    const engine::Vec2 start = WinPos::center();
    EXPECT_EQ(tip->getPosition(), start);

    // Halfway: 25 of 50 units up, and an opacity midway between 255 and 128, about 191. The
    // tolerances absorb frame rounding.
    host.stepSeconds(1.0f);
    EXPECT_NEAR(tip->getPositionY(), start.y + 25, 2);
    EXPECT_NEAR(tip->getOpacity(), 191, 3);

    // At 2.1 seconds in total the movement is over, so the end values are checked tightly.
    host.stepSeconds(1.1f);
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_NEAR(tip->getPositionY(), start.y + 50, 0.01f);
    EXPECT_EQ(tip->getOpacity(), 128);
}

}  // namespace

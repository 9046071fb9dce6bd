/*
 * Checks that window positions are computed from the current design size, as a fraction of width
 * and height plus an offset in design units, for several screen shapes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "game/base/WinPos.h"

namespace {

TEST(WinPosTest, PointsAreFractionsOfTheDesignWindowPlusOffsets) {
    struct Frame {
        float width;
        float height;
    };
    // Phones of different shapes: the design is always 640 wide, its height follows.
    for (const Frame frame : std::vector<Frame>{{720, 1280}, {1080, 2340}, {768, 1024}}) {
        engine::HeadlessHost host(engine::HeadlessHost::Options{{frame.width, frame.height}, 640.0f});
        // For 720 x 1280 this gives 640 * 1280 / 720, about 1137.8; for 768 x 1024 it gives about
        // 853.3.
        const float height = 640.0f * frame.height / frame.width;
        SCOPED_TRACE(height);
        ASSERT_NEAR(engine::Director::getInstance()->getWinSize().height, height, 0.01f);

        struct Case {
            engine::Vec2 got;
            engine::Vec2 expected;
        };
        // Built anew for each frame, since the positions depend on the window of the current host.
        // Fractions outside 0 to 1 are not clamped: -0.5 * 640 = -320.
        const std::vector<Case> cases = {
            {WinPos::center(), {320, height * 0.5f}},
            {WinPos::byAnchor(0, 0), {0, 0}},
            {WinPos::byAnchor(1, 1), {640, height}},
            {WinPos::byAnchor(0.25f, 0.75f), {160, height * 0.75f}},
            {WinPos::byAnchor(-0.5f, 1.5f), {-320, height * 1.5f}},
            {WinPos::byOffSet(0.5f, 0, 10, -20), {330, -20}},
            {WinPos::byOffSet(1, 1, -40, -60), {600, height - 60}},
            {WinPos::byOffSet(0, 0, 0, 0), {0, 0}},
        };
        for (const auto& testCase : cases) {
            EXPECT_NEAR(testCase.got.x, testCase.expected.x, 0.01f);
            EXPECT_NEAR(testCase.got.y, testCase.expected.y, 0.01f);
        }
    }
}

}  // namespace

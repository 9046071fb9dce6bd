// Progress timers: the shown shape of bars and radial sweeps, and its drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingTestSupport.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;
using drawingtest::DrawingTest;

// Half the cross product of two edges is one triangle's area, and taking its absolute value makes
// the winding order irrelevant. Triangles that overlap count twice, so a sum matching the expected
// share also speaks against overlaps.
float area(const std::vector<Vec2>& triangles) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

// The bounding box of the shape (fractions of the sprite).
Rect bounds(const std::vector<Vec2>& points) {
    // Starting from a zero-size rectangle at the first point keeps the origin out of the union.
    // The list must hold at least one point, so an empty shape may not be passed here.
    Rect r(points[0], Size());
    for (const Vec2& p : points) r = r.unionWithRect(Rect(p, Size()));
    return r;
}

class ProgressTimerTest : public DrawingTest {
protected:
    // The picture has to exist before the sprite is created from it. The type stays unset, and the
    // radial test relies on that default.
    void SetUp() override {
        DrawingTest::SetUp();
        writePicture("bar.png", 100, 20);
        timer = ProgressTimer::create(Sprite::create("bar.png"));
    }
    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, BarsGrowFromTheMidpointAlongTheirChangeRate) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Rect shown;
    };
    // Rectangles are x, y, width, height. A midpoint of 1 at 25 percent keeps the far end, 0.75 to
    // 1; a midpoint of 0.5 at 50 percent grows both ways, 0.25 to 0.75. An axis whose rate is 0
    // stays at full extent.
    const std::vector<Case> cases = {
        {{0, 0.5f}, {1, 0}, 25, {0, 0, 0.25f, 1}},
        {{1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {{0.5f, 0}, {0, 1}, 75, {0, 0, 1, 0.75f}},
        {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        {{0, 0}, {1, 0}, 100, {0, 0, 1, 1}},
    };
    timer->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        const Rect shown = bounds(timer->getShape());
        EXPECT_NEAR(shown.getMinX(), c.shown.getMinX(), 1e-5) << c.percentage;
        EXPECT_NEAR(shown.getMaxX(), c.shown.getMaxX(), 1e-5) << c.percentage;
        EXPECT_NEAR(shown.getMinY(), c.shown.getMinY(), 1e-5) << c.percentage;
        EXPECT_NEAR(shown.getMaxY(), c.shown.getMaxY(), 1e-5) << c.percentage;
    }
}

TEST_F(ProgressTimerTest, RadialSweepsCoverTheirShareAndRunClockwiseUnlessReversed) {
    for (const float percentage : {12.5f, 25.0f, 50.0f, 75.0f, 100.0f}) {
        timer->setPercentage(percentage);
        // From a centred midpoint every eighth of a turn covers an eighth of the square.
        EXPECT_NEAR(area(timer->getShape()), percentage / 100.0f, 1e-4) << percentage;
    }
    // Area alone cannot tell one quarter from another, so the bounds settle the direction.
    timer->setPercentage(25);
    EXPECT_GE(bounds(timer->getShape()).getMinX(), 0.5f - 1e-5);  // clockwise: the upper right
    EXPECT_GE(bounds(timer->getShape()).getMinY(), 0.5f - 1e-5);
    timer->setReverseDirection(true);
    EXPECT_LE(bounds(timer->getShape()).getMaxX(), 0.5f + 1e-5);  // reversed: the upper left
    EXPECT_GE(bounds(timer->getShape()).getMinY(), 0.5f - 1e-5);
    // Nothing is shown at 0, so the shape has no points at all; above 100 the percentage is
    // clamped.
    timer->setPercentage(0);
    EXPECT_TRUE(timer->getShape().empty());
    timer->setPercentage(250);
    EXPECT_EQ(timer->getPercentage(), 100.0f);
}

TEST_F(ProgressTimerTest, DrawsTheShapeWithTheSpritesTextureInNodeSpace) {
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    timer->setPosition(200, 100);
    scene->addChild(timer);
    const auto& batches = drawFrame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].state.texture, timer->getSprite()->getTexture());
    // Half the bar must also mean half the texture: u stops at 0.5 and the picture is cut off, not
    // squeezed.
    float maxX = 0, maxU = 0;
    for (const Vertex& v : batches[0].vertices) {
        maxX = std::max(maxX, v.x);
        maxU = std::max(maxU, v.u);
    }
    // Anchor in the centre: the 100-wide bar starts at 150; half of it ends at 200.
    EXPECT_FLOAT_EQ(maxX, 200.0f);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

}  // namespace

// The batching, clipping and opacity rules every renderer shares, seen through the null renderer.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"

namespace {

using namespace engine;

// A unit square with its corners in the order (x, 0), (x+1, 0), (x, 1), (x+1, 1). The index
// pattern 0 1 2 2 1 3 splits it along the edge between corners 1 and 2, and the expected index
// lists below depend on this order.
std::array<Vertex, 4> quadAt(float x, Color4B color = {255, 255, 255, 255}) {
    return {Vertex{x, 0, 0, 1, color}, Vertex{x + 1, 0, 1, 1, color}, Vertex{x, 1, 0, 0, color},
            Vertex{x + 1, 1, 1, 0, color}};
}

// SetUp leaves a frame open, so a test can draw at once and only has to end the frame before
// reading batches or statistics. A design point (x, y) lands on pixel (10 + 2x, 2y), the mapping
// behind the pixel numbers in the scissor and fill tests.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Draw states take plain pointers from these references, so the fixture keeps both
        // textures alive while the batches are compared.
        textureA = RefPtr<Texture2D>(Texture2D::createWithImage(Image(2, 2, {255, 0, 0, 255})));
        textureB = RefPtr<Texture2D>(Texture2D::createWithImage(Image(2, 2, {0, 255, 0, 255})));
        FrameSetup setup;
        setup.pixelWidth = 200;
        setup.pixelHeight = 100;
        setup.scale = 2.0f;
        setup.offset = {10, 0};
        renderer.beginFrame(setup);
    }

    NullRenderer renderer;
    RefPtr<Texture2D> textureA;
    RefPtr<Texture2D> textureB;
};

TEST_F(RendererTest, EqualStatesMergeAndAnyDifferenceStartsANewBatch) {
    struct Case {
        const char* name;
        DrawState second;
        int batches;
    };
    DrawState base;
    base.texture = textureA.get();
    // Copies the base state and changes a single field, so a second batch can only be due to that
    // field.
    auto with = [&](auto change) {
        DrawState s = base;
        change(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"same state", base, 1},
        {"other texture", with([&](DrawState& s) { s.texture = textureB.get(); }), 2},
        {"other program", with([](DrawState& s) { s.program = ShaderProgram::Grayscale; }), 2},
        {"other blend", with([](DrawState& s) { s.blend = BlendMode::Additive; }), 2},
        {"other effect colour", with([](DrawState& s) {
             s.effectColor = {1, 0, 0, 1};
         }),
         2},
    };
    for (const Case& c : cases) {
        // Each case gets its own frame with the same setup. The first pass restarts the frame
        // SetUp opened, in which nothing has been drawn yet.
        renderer.beginFrame(renderer.frameSetup());
        renderer.drawQuad(base, quadAt(0));
        renderer.drawQuad(c.second, quadAt(2));
        renderer.endFrame();
        EXPECT_EQ(renderer.lastFrameStats().batches, c.batches) << c.name;
        // Draw calls count the requests, not the batches, so they stay at two even when both quads
        // merge.
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, 2) << c.name;
        EXPECT_EQ(renderer.lastFrameStats().vertices, 8) << c.name;
    }
}

// The last quad has the same state as the first batch but must not join it: that would draw it
// before the quad with texture B and change what covers what.
TEST_F(RendererTest, BatchesKeepCallOrderAndRebaseIndices) {
    DrawState a{textureA.get()};
    DrawState b{textureB.get()};
    renderer.drawQuad(a, quadAt(0));
    renderer.drawQuad(a, quadAt(2));
    renderer.drawQuad(b, quadAt(4));
    renderer.drawQuad(a, quadAt(6));
    renderer.endFrame();
    const auto& batches = renderer.batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].state.texture, textureA.get());
    EXPECT_EQ(batches[1].state.texture, textureB.get());
    EXPECT_EQ(batches[2].state.texture, textureA.get());
    // The second quad's indices are shifted by the four vertices already in the batch, so 0 1 2 2
    // 1 3 becomes 4 5 6 6 5 7.
    EXPECT_EQ(batches[0].indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(batches[0].vertices[4].x, 2.0f);
}

// Indices are 16 bits wide and reach vertex 65,535 at most. The split has to fall between whole
// quads, leaving the extra one with its four vertices in the second batch.
TEST_F(RendererTest, AFullBatchSplitsAtTheIndexLimit) {
    DrawState a{textureA.get()};
    // 16384 quads fill 65536 vertices exactly; one more needs a second batch.
    for (int i = 0; i < 16385; ++i) renderer.drawQuad(a, quadAt(0));
    renderer.endFrame();
    ASSERT_EQ(renderer.lastFrameStats().batches, 2);
    EXPECT_EQ(renderer.batches()[0].vertexCount, 65536u);
    EXPECT_EQ(renderer.batches()[1].vertexCount, 4u);
}

// A batch of quads alone hands over the shared quad index list; anything else spells out every
// index, the quads before it included. One colour throughout is reported, opacity applied.
TEST_F(RendererTest, BatchShapeTellsQuadListsAndSharedColours) {
    const DrawState a{textureA.get()};
    const Color4B white{255, 255, 255, 255};
    const Color4B red{200, 0, 0, 200};
    // White like the first quad, so mixing the two changes the batch's shape but not its shared
    // colour.
    const std::array<Vertex, 3> triangle{Vertex{0, 0, 0, 0, white}, Vertex{1, 0, 1, 0, white},
                                         Vertex{0, 1, 0, 1, white}};
    const std::array<std::uint16_t, 3> triangleIndices{0, 1, 2};
    // Two quads in one call, corner order as drawQuad's.
    std::vector<Vertex> twoQuads;
    for (const Vertex& v : quadAt(0)) twoQuads.push_back(v);
    for (const Vertex& v : quadAt(2)) twoQuads.push_back(v);
    const std::array<std::uint16_t, 12> twoQuadIndices{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    // Four vertices, but not in drawQuad's triangles.
    const std::array<std::uint16_t, 6> otherOrder{0, 1, 3, 0, 3, 2};
    const auto quad = [&](Color4B color) { renderer.drawQuad(a, quadAt(0, color)); };
    // The colour is empty when the vertices of a batch differ, and the index list is the one
    // expected after rebasing.
    struct Case {
        const char* name;
        std::function<void()> draws;
        bool quads;
        std::optional<Color4B> color;
        std::vector<std::uint16_t> indices;
    };
    // A triangle after a quad starts at vertex 4. A quad after a triangle starts at vertex 3,
    // giving 3 4 5 5 4 6. The verdict follows the indices and not the method called: drawTriangles
    // with drawQuad's pattern still counts as quads, while four vertices in another order do not.
    // Half opacity turns 255 into 127.5, which is rounded to 128.
    const std::vector<Case> cases = {
        {"quads of one colour",
         [&] {
             quad(white);
             quad(white);
         },
         true,
         white,
         {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}},
        {"quads of two colours",
         [&] {
             quad(white);
             quad(red);
         },
         true,
         std::nullopt,
         {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}},
        {"a quad list through drawTriangles",
         [&] { renderer.drawTriangles(a, twoQuads, twoQuadIndices); },
         true,
         white,
         {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}},
        {"a triangle after a quad",
         [&] {
             quad(white);
             renderer.drawTriangles(a, triangle, triangleIndices);
         },
         false,
         white,
         {0, 1, 2, 2, 1, 3, 4, 5, 6}},
        {"a quad after a triangle",
         [&] {
             renderer.drawTriangles(a, triangle, triangleIndices);
             quad(white);
         },
         false,
         white,
         {0, 1, 2, 3, 4, 5, 5, 4, 6}},
        {"four vertices in another order",
         [&] { renderer.drawTriangles(a, quadAt(0), otherOrder); },
         false,
         white,
         {0, 1, 3, 0, 3, 2}},
        {"a quad under half opacity",
         [&] {
             renderer.pushOpacity(0.5f);
             quad(white);
             renderer.popOpacity();
         },
         true,
         Color4B{128, 128, 128, 128},
         {0, 1, 2, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        renderer.beginFrame(renderer.frameSetup());
        c.draws();
        renderer.endFrame();
        // All draws of a case share one state, so they must land in one batch; this also guards
        // the access to the first batch below.
        ASSERT_EQ(renderer.batches().size(), 1u) << c.name;
        const NullRenderer::Batch& batch = renderer.batches()[0];
        EXPECT_EQ(batch.shape.quads, c.quads) << c.name;
        EXPECT_EQ(batch.shape.color, c.color) << c.name;
        EXPECT_EQ(batch.indices, c.indices) << c.name;
    }
}

// The next batch starts afresh: no quad-list or colour verdict carries over from the last one.
TEST_F(RendererTest, BatchShapeStartsAfreshWithEveryBatch) {
    const DrawState a{textureA.get()};
    const DrawState b{textureB.get()};
    // The first and last colours agree and only the middle one differs, so comparing just the ends
    // would wrongly report a shared colour.
    const std::array<Vertex, 3> triangle{Vertex{0, 0, 0, 0, {1, 2, 3, 4}}, Vertex{1, 0, 1, 0, {9, 9, 9, 9}},
                                         Vertex{0, 1, 0, 1, {1, 2, 3, 4}}};
    const std::array<std::uint16_t, 3> triangleIndices{0, 1, 2};
    renderer.drawTriangles(a, triangle, triangleIndices);
    renderer.drawQuad(b, quadAt(0));
    renderer.endFrame();
    ASSERT_EQ(renderer.batches().size(), 2u);
    EXPECT_FALSE(renderer.batches()[0].shape.quads);
    EXPECT_FALSE(renderer.batches()[0].shape.color.has_value());
    EXPECT_TRUE(renderer.batches()[1].shape.quads);
    EXPECT_EQ(renderer.batches()[1].shape.color, (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(renderer.batches()[1].indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
}

// The draw state is the same throughout, so the six batches come from the stencil stages alone.
// Each nested mask writes its own bit, and content tests the bits of all open layers together.
TEST_F(RendererTest, NestedClippingTestsEveryLayerAndInvertedOnesWantTheirBitClear) {
    DrawState a{textureA.get()};
    renderer.beginStencilMask(0.5f);
    renderer.drawQuad(a, quadAt(0));  // outer mask
    renderer.beginStencilContent(false);
    renderer.drawQuad(a, quadAt(1));
    renderer.beginStencilMask(1.0f);
    renderer.drawQuad(a, quadAt(2));  // inner mask
    renderer.beginStencilContent(true);
    renderer.drawQuad(a, quadAt(3));
    renderer.endStencil();
    renderer.drawQuad(a, quadAt(4));
    renderer.endStencil();
    renderer.drawQuad(a, quadAt(5));
    renderer.endFrame();

    struct Expected {
        StencilStage::Phase phase;
        std::uint8_t writeBit, testMask, ref;
    };
    using P = StencilStage::Phase;
    // Rows hold phase, write bit, test mask and reference. The inner content tests mask 3 against
    // reference 1: the outer bit must be set and the inverted inner bit clear. Ending the inner
    // layer brings back the outer test of 1 against 1, and ending the outer one turns the stencil
    // off.
    const std::vector<Expected> expected = {
        {P::Mask, 1, 0, 0},    {P::Content, 0, 1, 1}, {P::Mask, 2, 0, 0},
        {P::Content, 0, 3, 1}, {P::Content, 0, 1, 1}, {P::Off, 0, 0, 0},
    };
    const auto& batches = renderer.batches();
    ASSERT_EQ(batches.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(batches[i].stencil.phase, expected[i].phase) << i;
        EXPECT_EQ(batches[i].stencil.writeBit, expected[i].writeBit) << i;
        EXPECT_EQ(batches[i].stencil.testMask, expected[i].testMask) << i;
        EXPECT_EQ(batches[i].stencil.ref, expected[i].ref) << i;
    }
    EXPECT_FLOAT_EQ(batches[0].stencil.alphaThreshold, 0.5f);
    // Two layers were opened, and going back to the outer content does not count as a third.
    EXPECT_EQ(renderer.lastFrameStats().stencilLayers, 2);
}

TEST_F(RendererTest, ClippingDeeperThanTheStencilHoldsDrawsNoMaskAndDoesNotClip) {
    DrawState a{textureA.get()};
    // Goes one layer beyond the limit. Each pass draws only its mask, so the quad after the loop
    // is the only content.
    for (int i = 0; i < Renderer::kMaxStencilDepth + 1; ++i) {
        renderer.beginStencilMask(1.0f);
        renderer.drawQuad(a, quadAt(0));
        renderer.beginStencilContent(false);
    }
    renderer.drawQuad(a, quadAt(9));
    renderer.endFrame();
    // Eight masks and the content; the ninth mask is dropped.
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, Renderer::kMaxStencilDepth + 1);
    // All eight bits are still tested: the layer that did not fit leaves the clipping of the
    // others in force.
    EXPECT_EQ(renderer.batches().back().stencil.testMask, 0xFF);
}

// Each push narrows the current area, and each pop restores the one before it, so the same quad
// ends up in three batches.
TEST_F(RendererTest, ScissorsIntersectInWindowPixels) {
    DrawState a{textureA.get()};
    renderer.pushScissor({0, 0, 50, 50});      // pixels: x 10..110, y 0..100
    renderer.pushScissor({25, 10, 100, 100});  // pixels: x 60..260, y 20..220
    renderer.drawQuad(a, quadAt(0));
    renderer.popScissor();
    renderer.drawQuad(a, quadAt(0));
    renderer.popScissor();
    renderer.drawQuad(a, quadAt(0));
    renderer.endFrame();
    const auto& batches = renderer.batches();
    ASSERT_EQ(batches.size(), 3u);
    // Position, then size. The overlap is x 60 to 110 and y 20 to 100, hence 50 by 80 pixels.
    EXPECT_EQ(batches[0].scissor, (PixelRect{60, 20, 50, 80}));
    EXPECT_EQ(batches[1].scissor, (PixelRect{10, 0, 100, 100}));
    EXPECT_FALSE(batches[2].scissor.has_value());
}

TEST_F(RendererTest, OpacityPushesMultiplyPremultipliedColoursWholeAndStraightOnesInAlpha) {
    DrawState premultiplied{textureA.get()};
    DrawState straight{textureA.get(), ShaderProgram::Default, BlendMode::Straight};
    // Nested pushes multiply, so the first quad is drawn at a quarter and the second, after one
    // pop, at a half.
    renderer.pushOpacity(0.5f);
    renderer.pushOpacity(0.5f);
    renderer.drawQuad(premultiplied, quadAt(0, {200, 100, 40, 200}));
    renderer.popOpacity();
    renderer.drawQuad(straight, quadAt(0, {200, 100, 40, 200}));
    renderer.popOpacity();
    renderer.drawQuad(straight, quadAt(0, {200, 100, 40, 200}));
    renderer.endFrame();
    const auto& batches = renderer.batches();
    // Opacity goes into the vertex colours and not into the state, so the two straight quads merge
    // although their opacity differs.
    ASSERT_EQ(batches.size(), 2u);
    // At a quarter, all four channels shrink: 200, 100, 40, 200 become 50, 25, 10, 50. The
    // straight quad below keeps its colour and only halves its alpha, from 200 to 100.
    EXPECT_EQ(batches[0].vertices[0].color, (Color4B{50, 25, 10, 50}));
    EXPECT_EQ(batches[1].vertices[0].color, (Color4B{200, 100, 40, 100}));
    // Vertex 4 is the first corner of the third quad, drawn after the last pop and so at full
    // opacity.
    EXPECT_EQ(batches[1].vertices[4].color, (Color4B{200, 100, 40, 200}));
}

TEST_F(RendererTest, MisuseIsLoggedAndHarmless) {
    DrawState a{textureA.get()};
    // None of these four calls has a matching push or begin before it in this frame.
    renderer.popScissor();
    renderer.popOpacity();
    renderer.endStencil();
    renderer.beginStencilContent(false);
    // Index 7 points past the quad's four vertices, so the whole call must be dropped; the batch
    // count of 0 below shows it.
    const std::array<std::uint16_t, 3> badIndices{0, 1, 7};
    const auto quad = quadAt(0);
    renderer.drawTriangles(a, quad, badIndices);
    renderer.pushScissor({0, 0, 1, 1});  // left open
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().batches, 0);
    renderer.drawQuad(a, quadAt(0));  // outside a frame
    EXPECT_FALSE(renderer.isInFrame());
}

}  // namespace

namespace {

// Fill in window pixels, the measure of what the GPU blends: only what lands inside the window
// counts, and opaque draws are told apart from blended ones. The frame is 200 x 100 pixels at
// scale 2 with the design origin at pixel (10, 0).
TEST_F(RendererTest, FillCountsTheWindowPixelsEachBlendModeCovers) {
    // Gives the corners in quadAt's order, because drawQuad's triangles depend on it. Only
    // positions are set, as the fill depends on area and blend mode.
    const auto rectangle = [](float x0, float y0, float x1, float y1) {
        return std::array<Vertex, 4>{Vertex{x0, y0}, Vertex{x1, y0}, Vertex{x0, y1}, Vertex{x1, y1}};
    };
    // Counting is switched on before the first draw, so that all the draws below are measured.
    renderer.setCountsFill(true);
    DrawState blended;
    DrawState opaque;
    opaque.blend = BlendMode::Opaque;
    // From x -5 to 95 this covers pixels 10 - 10 = 0 to 10 + 190 = 200, and 50 units of height
    // make 100 pixels.
    renderer.drawQuad(blended, rectangle(-5, 0, 95, 50));    // The whole window: 20,000 pixels.
    renderer.drawQuad(opaque, rectangle(-5, 0, 15, 10));     // 40 x 20 pixels.
    // Covers pixels 180 to 220 across and 80 to 120 down the other axis, of which 180 to 200 and
    // 80 to 100 lie in the window.
    renderer.drawQuad(blended, rectangle(85, 40, 105, 60));  // A quarter inside: 20 x 20 pixels.
    renderer.drawQuad(blended, rectangle(200, 0, 300, 50));  // Wholly outside.
    const std::array<Vertex, 3> triangle{Vertex{-5, 0}, Vertex{5, 0}, Vertex{-5, 10}};  // Half of 20 x 20.
    const std::array<std::uint16_t, 3> indices{0, 1, 2};
    renderer.drawTriangles(blended, triangle, indices);
    renderer.endFrame();
    // The sum is the full window, the visible quarter and the triangle; the rectangle outside adds
    // nothing. Overlaps count again for each draw, which is how the total can exceed the window's
    // 20,000 pixels.
    EXPECT_NEAR(renderer.lastFrameStats().blendedPixels, 20000 + 400 + 200, 1e-3);
    EXPECT_NEAR(renderer.lastFrameStats().opaquePixels, 800, 1e-3);
}

}  // namespace

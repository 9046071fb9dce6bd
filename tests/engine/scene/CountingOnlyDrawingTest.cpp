// A null renderer that only counts gets no vertices from the nodes, yet must report the very
// counts and batches of one that is handed every vertex.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace {

using namespace engine;
using drawingtest::DrawingTest;

// Builds a set of small node trees and draws each one into two null renderers, one constructed to
// receive vertices and one that only counts, then compares their frame statistics and batch lists.
// A scene supplies a builder for the tree and a frame function that decides what surrounds the
// visit. `drawInto` sets up the frame, hands the visit to that function and closes the frame,
// after which the statistics are read. The pictures are written in `SetUp` because the builders
// load them by name.
class CountingOnlyDrawingTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        writePicture("a.png", 32, 32);
        writePicture("b.png", 16, 16, {10, 200, 30, 128});
        // Opaque on the left half only: a sprite that skips clear cells draws fewer quads.
        Image half(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x) half.setPixel(x, y, {255, 255, 255, 255});
        writeFile("half.png", toString(half.encodePng()));
    }

    // One frame of `root` into `target`, through whatever wrapping `frame` adds around the visit.
    static void drawInto(NullRenderer& target, Node* root, bool countsFill,
                         const std::function<void(Renderer&, const std::function<void()>&)>& frame) {
        // The scale and offset are deliberately not neutral, so positions in the scene and
        // positions in pixels differ and both renderers have to agree after the conversion.
        FrameSetup setup;
        setup.pixelWidth = 200;
        setup.pixelHeight = 300;
        setup.scale = 1.5f;
        setup.offset = {-20, 10};
        // Set ahead of `beginFrame`, because whether fill is counted also decides whether a
        // counting renderer asks for vertices during the frame.
        target.setCountsFill(countsFill);
        target.beginFrame(setup);
        // The visit is passed as a callable, so the frame function can run it more than once or
        // between pushes and pops. It captures locals by reference and must not be kept after this
        // call.
        frame(target, [&] { root->visit(target, AffineTransform::identity()); });
        target.endFrame();
    }
};

using Frame = std::function<void(Renderer&, const std::function<void()>&)>;

const Frame kPlain = [](Renderer&, const std::function<void()>& visit) { visit(); };

// Hides `engine::Scene`, which the using directive would otherwise make visible, so in this file
// the plain name means a test case. Leaving out `frame` gives a single bare visit.
struct Scene {
    const char* name;
    std::function<Node*()> build;
    Frame frame = kPlain;
};

TEST_F(CountingOnlyDrawingTest, EveryCountAndBatchMatchesARendererGivenTheVertices) {
    const std::vector<Scene> scenes = {
        {"sprites of two textures, interleaved",
         [] {
             Node* root = Node::create();
             // The textures run a, a, b, a, a, b, so the texture changes three times and sprites
             // can share a batch only between changes.
             for (int i = 0; i < 6; ++i) {
                 Sprite* s = Sprite::create(i % 3 == 2 ? "b.png" : "a.png");
                 s->setPosition(10.0f * i, 5.0f * i);
                 s->setRotation(15.0f * i);
                 root->addChild(s);
             }
             Sprite* hidden = Sprite::create("a.png");
             hidden->setVisible(false);
             root->addChild(hidden);
             root->addChild(Sprite::create());  // no texture: draws nothing
             return root;
         }},
        {"opaque and translucent sprites and layers",
         [] {
             Node* root = Node::create();
             root->addChild(LayerColor::create({0, 0, 0, 255}, 100, 100));
             root->addChild(Sprite::create("a.png"));
             Sprite* faded = Sprite::create("a.png");
             faded->setOpacity(100);
             root->addChild(faded);
             root->addChild(LayerColor::create({255, 0, 0, 0}, 10, 10));  // invisible
             root->addChild(LayerColor::create({255, 0, 0, 90}, 300, 10));
             Sprite* glow = Sprite::create("b.png");
             glow->setBlendMode(BlendMode::Additive);
             root->addChild(glow);
             return root;
         }},
        {"sprites that skip their clear cells",
         [] {
             Node* root = Node::create();
             // Skipping is switched on, off and on again over one texture, so sprites with reduced
             // and full geometry follow each other directly.
             for (bool skips : {true, false, true}) {
                 Sprite* s = Sprite::create("half.png");
                 s->setSkipsClearCells(skips);
                 root->addChild(s);
             }
             // The rectangle covers columns 40 to 59, while only columns 0 to 31 are opaque, so
             // this sprite has nothing but clear cells.
             Sprite* clear = Sprite::create("half.png", Rect(40, 0, 20, 20));
             clear->setSkipsClearCells(true);
             root->addChild(clear);
             return root;
         }},
        {"labels with shadow, outline and hidden letters",
         [] {
             Node* root = Node::create();
             Label* plain = Label::createWithSystemFont("Dig", "", 24);
             root->addChild(plain);
             Label* shadowed = Label::createWithSystemFont("Deeper 42", "", 30);
             shadowed->enableShadow({0, 0, 0, 128}, Size(2, -2), 3);
             shadowed->enableOutline({0, 0, 255, 255}, 2);
             root->addChild(shadowed);
             Label* letters = Label::createWithSystemFont("gold", "", 20);
             // `getLetter` may return null. In that case the label simply keeps its letters and
             // the scene is still compared.
             if (Sprite* letter = letters->getLetter(1)) letter->setVisible(false);
             root->addChild(letters);
             // Follows the labels so that a change of texture after text is covered too.
             root->addChild(Sprite::create("a.png"));
             return root;
         }},
        {"particles",
         [] {
             Node* root = Node::create();
             ParticleSystem::Config config;
             config.totalParticles = 40;
             config.emissionRate = 1000;
             config.life = 10;
             config.speed = 20;
             for (bool additive : {false, true}) {
                 config.additive = additive;
                 ParticleSystem* system = ParticleSystem::createWithConfig(config);
                 system->setPosition(60, 60);
                 // The tree is never run by the host, so the system is advanced by hand. A rate of
                 // 1000 over 0.02 seconds makes about 20 particles due, under the total of 40, and
                 // a life of 10 keeps them alive. No time passes between the draws, so both
                 // renderers see the same particles.
                 system->update(0.02f);
                 root->addChild(system);
             }
             return root;
         }},
        {"clipping with a sprite mask, nested, inverted",
         [] {
             Node* root = Node::create();
             ClippingNode* outer = ClippingNode::create(Sprite::create("half.png"));
             outer->setAlphaThreshold(0.5f);
             ClippingNode* inner = ClippingNode::create(LayerColor::create({255, 255, 255, 255}, 10, 10));
             inner->setInverted(true);
             inner->addChild(Sprite::create("a.png"));
             outer->addChild(inner);
             outer->addChild(LayerColor::create({0, 255, 0, 255}, 50, 50));
             root->addChild(outer);
             // Drawn outside the clipping node, so stencil state that lingered after it would show
             // up in this sprite's batch.
             root->addChild(Sprite::create("a.png"));
             return root;
         }},
        {"progress timers, bar and radial, between sprites",
         [] {
             Node* root = Node::create();
             root->addChild(Sprite::create("a.png"));
             // The radial timer at 0 percent is the empty edge case, placed between nodes that do
             // draw.
             for (const auto& [type, percentage] :
                  {std::pair{ProgressTimer::Type::Bar, 40.0f}, std::pair{ProgressTimer::Type::Radial, 70.0f},
                   std::pair{ProgressTimer::Type::Radial, 0.0f}}) {
                 ProgressTimer* timer = ProgressTimer::create(Sprite::create("a.png"));
                 timer->setType(type);
                 timer->setPercentage(percentage);
                 root->addChild(timer);
             }
             root->addChild(Sprite::create("a.png"));
             return root;
         }},
        {"a clipping widget inside moved and scaled parents",
         [] {
             // The scissor is the widget's world rectangle, which the counting visit does not
             // hand down.
             Node* root = Node::create();
             root->setPosition(30, 40);
             root->setScale(1.5f);
             Node* parent = Node::create();
             parent->setPosition(-10, 5);
             // Combined with the root's 1.5, the scale is 0.75 across and 3 up, so the 60 by 30
             // widget covers 45 by 90 in world units. Unequal factors expose a scissor that misses
             // one parent or mixes up the axes.
             parent->setScale(0.5f, 2.0f);
             Widget* clip = Widget::create();
             clip->setContentSize(Size(60, 30));
             clip->setPosition(7, 9);
             clip->setClippingEnabled(true);
             clip->addChild(Sprite::create("a.png"));
             parent->addChild(clip);
             root->addChild(parent);
             root->addChild(Sprite::create("a.png"));
             return root;
         }},
        {"a scissor and a cross-fade",
         [] {
             Node* root = Node::create();
             root->addChild(Sprite::create("a.png"));
             root->addChild(LayerColor::create({255, 255, 255, 255}, 40, 40));
             return root;
         },
         [](Renderer& r, const std::function<void()>& visit) {
             // The tree is visited twice in one frame, first under the scissor and half opacity,
             // then without them. The pops mirror the pushes, and the second visit shows whether
             // both were fully undone.
             r.pushScissor(Rect(0, 0, 20, 30));
             r.pushOpacity(0.5f);
             visit();
             r.popOpacity();
             r.popScissor();
             visit();
         }},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        // Holds the tree through all four draws, two fill settings times two renderers. Both
        // renderers visit the same nodes, so differences cannot come from building the tree twice.
        RefPtr<Node> root(s.build());
        for (bool countsFill : {false, true}) {
            SCOPED_TRACE(countsFill ? "counting fill" : "not counting fill");
            NullRenderer full(true);
            NullRenderer counting(false);
            drawInto(full, root.get(), countsFill, s.frame);
            drawInto(counting, root.get(), countsFill, s.frame);
            // Counting fill makes even the counting renderer ask for vertices. Only the pass
            // without fill therefore exercises drawing from counts alone, while the other pass
            // checks the areas.
            EXPECT_EQ(counting.needsVertices(), countsFill);

            const RenderStats& want = full.lastFrameStats();
            const RenderStats& got = counting.lastFrameStats();
            // Without this, two renderers that both drew nothing would agree and the scene would
            // pass.
            EXPECT_GT(want.drawCalls, 0);
            EXPECT_EQ(got.drawCalls, want.drawCalls);
            EXPECT_EQ(got.batches, want.batches);
            EXPECT_EQ(got.drawnNodes, want.drawnNodes);
            EXPECT_EQ(got.vertices, want.vertices);
            EXPECT_EQ(got.stencilLayers, want.stencilLayers);
            EXPECT_DOUBLE_EQ(got.blendedPixels, want.blendedPixels);
            EXPECT_DOUBLE_EQ(got.opaquePixels, want.opaquePixels);
            if (countsFill) {
                EXPECT_GT(got.blendedPixels + got.opaquePixels, 0.0);
            }

            // An assertion rather than an expectation, because the loop indexes both lists with
            // one counter and would run past the shorter one. A failure here ends the whole test,
            // including the remaining scenes.
            ASSERT_EQ(counting.batches().size(), full.batches().size());
            for (std::size_t i = 0; i < full.batches().size(); ++i) {
                const NullRenderer::Batch& a = full.batches()[i];
                const NullRenderer::Batch& b = counting.batches()[i];
                SCOPED_TRACE("batch " + std::to_string(i));
                // Order matters: batches are compared index by index, so equal totals with a
                // different grouping still fail.
                EXPECT_EQ(b.state, a.state);
                EXPECT_EQ(b.vertexCount, a.vertexCount);
                EXPECT_EQ(b.shape.quads, a.shape.quads);
                EXPECT_EQ(b.scissor, a.scissor);
                EXPECT_EQ(b.stencil.phase, a.stencil.phase);
                EXPECT_EQ(b.stencil.writeBit, a.stencil.writeBit);
                EXPECT_EQ(b.stencil.testMask, a.stencil.testMask);
                EXPECT_EQ(b.stencil.ref, a.stencil.ref);
            }
        }
    }
}

}  // namespace

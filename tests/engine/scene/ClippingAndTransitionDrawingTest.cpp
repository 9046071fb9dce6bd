// Clipping nodes and cross-fades as the renderer sees them.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/base/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"

namespace {

using namespace engine;
using drawingtest::DrawingTest;

using ClippingDrawingTest = DrawingTest;

// One clipping node gives a mask batch and then a content batch. The green layer added after it
// must come out with the stencil off, which shows that clipping ends with the node's own children.
TEST_F(ClippingDrawingTest, TheStencilShapesTheMaskAndTheChildrenDrawInsideIt) {
    LayerColor* stencil = LayerColor::create({255, 255, 255, 255}, 10, 10);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.25f);
    clip->setInverted(true);
    clip->setPosition(100, 200);
    clip->addChild(LayerColor::create({255, 0, 0, 255}, 50, 50));
    scene->addChild(clip);
    scene->addChild(LayerColor::create({0, 255, 0, 255}, 5, 5));
    const auto& batches = drawFrame();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].stencil.phase, StencilStage::Phase::Mask);
    EXPECT_FLOAT_EQ(batches[0].stencil.alphaThreshold, 0.25f);
    EXPECT_EQ(batches[0].vertices[0].x, 100.0f);  // the stencil is drawn in the clipping node's space
    EXPECT_EQ(batches[1].stencil.phase, StencilStage::Phase::Content);
    EXPECT_EQ(batches[1].stencil.ref, 0);  // inverted: outside the mask
    EXPECT_EQ(batches[2].stencil.phase, StencilStage::Phase::Off);
}

// Without an alpha test a mask keeps every fragment of its triangles, so its pictures are not
// drawn (nor uploaded): masks of two pictures share one untextured batch. With the test, the
// pictures decide, and each is drawn with its own.
TEST_F(ClippingDrawingTest, OnlyAnAlphaTestedMaskIsDrawnWithItsPictures) {
    // The alphas differ, 1 and 200, but each picture is its own texture, and that is what splits
    // an alpha-tested mask into two batches.
    writePicture("left.png", 8, 8, {255, 255, 255, 1});
    writePicture("right.png", 8, 8, {255, 255, 255, 200});
    struct Case {
        float alphaThreshold;
        std::size_t maskBatches;
        bool textured;
    };
    // Thresholds of 1 and above mean no alpha test; below 1, including 0, the test is on.
    for (const Case& c :
         {Case{1.0f, 1, false}, Case{2.0f, 1, false}, Case{0.5f, 2, true}, Case{0.0f, 2, true}}) {
        Node* stencil = Node::create();
        Sprite* left = Sprite::create("left.png");
        Sprite* right = Sprite::create("right.png");
        right->setPosition(20, 0);
        stencil->addChild(left);
        stencil->addChild(right);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.alphaThreshold);
        clip->addChild(Sprite::create("right.png"));
        scene->addChild(clip);
        const auto& batches = drawFrame();
        // The extra batch is the clipped sprite, drawn after the mask.
        ASSERT_EQ(batches.size(), c.maskBatches + 1) << c.alphaThreshold;
        for (std::size_t i = 0; i < c.maskBatches; ++i) {
            EXPECT_EQ(batches[i].stencil.phase, StencilStage::Phase::Mask) << c.alphaThreshold;
            EXPECT_EQ(batches[i].state.texture != nullptr, c.textured) << c.alphaThreshold;
        }
        // Two sprites of four vertices each make 8, whether they share one batch or take one each,
        // so no part of the mask is lost by merging.
        EXPECT_EQ(batches[0].vertexCount + (c.maskBatches > 1 ? batches[1].vertexCount : 0), 8u)
            << c.alphaThreshold;
        // The clipped content keeps its picture.
        EXPECT_EQ(batches.back().stencil.phase, StencilStage::Phase::Content) << c.alphaThreshold;
        // The content sprite was created from the same file name as the right half of the mask,
        // and both must resolve to one texture object.
        EXPECT_EQ(batches.back().state.texture, right->getTexture()) << c.alphaThreshold;
        // The scene is shared by all the cases, so a clip left in it would add its batches to the
        // next count.
        clip->removeFromParent();
    }
}

// The stencil is handed over through create or setStencil and not added as a child, so the
// clipping node itself has to start and stop it. Swapping it on a running node must do both at
// once: stop the old one and start the new one.
TEST_F(ClippingDrawingTest, TheStencilFollowsTheLifecycleAndNoStencilMeansNoClipping) {
    Node* stencil = Node::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_FALSE(stencil->isRunning());
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    Node* next = Node::create();
    clip->setStencil(next);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(next->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(next->isRunning());

    // Without a stencil the children draw as under a plain node: one batch, no mask pass and no
    // stencil layer counted.
    ClippingNode* open = ClippingNode::create();
    open->addChild(LayerColor::create({255, 0, 0, 255}, 5, 5));
    scene->addChild(open);
    const auto& batches = drawFrame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].stencil.phase, StencilStage::Phase::Off);
    EXPECT_EQ(renderer->lastFrameStats().stencilLayers, 0);
}

// The fade is sampled a quarter of the way through its one second, when the outgoing scene must
// still be the stronger of the two.
TEST_F(ClippingDrawingTest, ACrossFadeDrawsBothScenesWithComplementaryOpacity) {
    scene->addChild(LayerColor::create({255, 255, 255, 255}, 10, 10));
    Scene* incoming = Scene::create();
    incoming->addChild(LayerColor::create({255, 255, 255, 255}, 10, 10));
    Director::getInstance()->replaceScene(TransitionCrossFade::create(1.0f, incoming));
    host->step();
    host->stepSeconds(0.25f);
    const auto& batches = drawFrame();
    // Both layers are untextured and fall into one batch. Four vertices belong to each, so vertex
    // 0 is the outgoing scene, drawn first, and vertex 4 the incoming one.
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertexCount, 8u);
    const int outAlpha = batches[0].vertices[0].color.a;
    const int inAlpha = batches[0].vertices[4].color.a;
    EXPECT_GT(outAlpha, inAlpha);
    // The two alphas are whole numbers, so their sum may miss 255 slightly; 2 is the slack
    // allowed.
    EXPECT_NEAR(outAlpha + inAlpha, 255, 2);
}

}  // namespace

/*
 * Checks nodes that keep a large logical position while the transform used for drawing is relative
 * to a base set on their container. The container hands its base to its BoundLessNode children,
 * and each child subtracts it from y alone when the transform is built. Getters, setters and
 * actions keep working on the logical position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/MoveActions.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/nodes/BoundLessNode.h"

namespace {

TEST(BoundLessTest, TheEngineSeesTheLogicalPositionMinusTheBase) {
    engine::HeadlessHost host;
    BoundLessContainer* layer = BoundLessContainer::create();
    layer->setBaseY(-800.0);
    BoundLessNode* node = BoundLessNode::create();
    node->setPosition(5.0f, -900.0f);
    layer->addBoundLessNode(node);
    EXPECT_FLOAT_EQ(node->getBaseY(), -800.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -900.0f);
    // Logical y minus base: -900 - (-800) = -100. The x has no base and passes through as 5.
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().ty, -100.0f);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().tx, 5.0f);

    // Moving the base changes the transform of a child already added, but not the position it
    // reports.
    layer->setBaseY(-900.0);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().ty, 0.0f);
    float x = 0.0f, y = 0.0f;
    node->getPosition(&x, &y);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(y, -900.0f);

    // The y-only and point setters act on the logical position too.
    node->setPositionY(-950.0f);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().ty, -50.0f);
    node->setPosition(engine::Vec2(1.0f, -910.0f));
    EXPECT_FLOAT_EQ(node->getPosition().y, -910.0f);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().ty, -10.0f);
}

TEST(BoundLessTest, AnActionMovesTheLogicalPosition) {
    engine::HeadlessHost host;
    engine::Scene* scene = engine::Scene::create();
    BoundLessContainer* layer = BoundLessContainer::create();
    scene->addChild(layer);
    layer->setBaseY(-1.0e6);
    BoundLessNode* node = BoundLessNode::create();
    // Far from the origin, but still exact in a float. The action runs on the logical y, from 30
    // below the base to 20 below it; 10 steps are more than its 0.1 seconds need.
    node->setPosition(0.0f, -1.0e6f - 30.0f);
    layer->addBoundLessNode(node);
    host.runScene(scene);
    node->runAction(engine::MoveBy::create(0.1f, engine::Vec2(0.0f, 10.0f)));
    host.step(10);
    EXPECT_FLOAT_EQ(node->getPositionY(), -1.0e6f - 20.0f);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().ty, -20.0f);
}

TEST(BoundLessTest, PlainChildrenAreNotRebasedAndBasesAreFloats) {
    engine::HeadlessHost host;
    BoundLessContainer* layer = BoundLessContainer::create();
    engine::Node* plain = engine::Node::create();
    plain->setPosition(0.0f, 40.0f);
    layer->addChild(plain);
    BoundLessNode* loose = BoundLessNode::create();
    loose->setPosition(0.0f, 40.0f);
    layer->addChild(loose);  // not through addBoundLessNode, still a BoundLessNode
    layer->setBaseY(100.0);
    EXPECT_FLOAT_EQ(plain->getPositionY(), 40.0f);
    EXPECT_FLOAT_EQ(plain->getNodeToParentTransform().ty, 40.0f);
    EXPECT_FLOAT_EQ(loose->getNodeToParentTransform().ty, -60.0f);

    // The setter takes a double but a float is kept. Near 1e9 floats lie 64 apart, so the 0.3 is
    // lost, and container and child must hold the same rounded value.
    layer->setBaseY(1e9 + 0.3);
    EXPECT_EQ(layer->getBaseY(), static_cast<float>(1e9 + 0.3));
    EXPECT_EQ(loose->getBaseY(), static_cast<float>(1e9 + 0.3));
}

}  // namespace

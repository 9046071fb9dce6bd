#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

class NodeTest : public ::testing::Test {
protected:
    // Declared first so that it outlives the host: nodes still write to it while the scene ends.
    std::vector<std::string> journal;
    HeadlessHost host;
};

// A node that writes its lifecycle calls into a shared journal.
class JournalNode : public Node {
public:
    static JournalNode* create(std::string name, std::vector<std::string>& journal) {
        auto* node = new JournalNode(std::move(name), journal);
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override {
        _journal.push_back("enter " + _label);
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        _journal.push_back("exit " + _label);
    }
    void cleanup() override {
        _journal.push_back("cleanup " + _label);
        Node::cleanup();
    }
    ~JournalNode() override { _journal.push_back("free " + _label); }

private:
    JournalNode(std::string label, std::vector<std::string>& journal)
        : _label(std::move(label)), _journal(journal) {}
    std::string _label;
    std::vector<std::string>& _journal;
};

std::vector<std::string> namesInDrawOrder(Node& parent) {
    parent.sortAllChildren();
    std::vector<std::string> names;
    for (const Node* child : parent.getChildren()) names.push_back(child->getName());
    return names;
}

TEST_F(NodeTest, ChildrenSortByZOrderAndTiesKeepArrivalOrder) {
    Node* parent = Node::create();
    const struct {
        const char* name;
        int z;
    } children[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", -1}, {"f", 0}};
    for (const auto& c : children) parent->addChild(Node::create(), c.z, c.name);
    EXPECT_EQ(namesInDrawOrder(*parent), (std::vector<std::string>{"b", "e", "a", "c", "f", "d"}));

    // Reordering counts as a new arrival among equals.
    parent->reorderChild(parent->getChildByName("a"), 0);
    EXPECT_EQ(namesInDrawOrder(*parent), (std::vector<std::string>{"b", "e", "c", "f", "a", "d"}));
    parent->getChildByName("d")->setLocalZOrder(-5);
    EXPECT_EQ(namesInDrawOrder(*parent).front(), "d");
}

TEST_F(NodeTest, LookupsByTagAndName) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child, 0, 7);
    child->addChild(grandchild, 0, "deep");
    EXPECT_EQ(root->getChildByTag(7), child);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(root->getChildByName("deep"), nullptr) << "direct children only";
    EXPECT_EQ(root->findDescendantByName("deep"), grandchild);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, EnteringIsParentFirstAndLeavingChildrenFirst) {
    Scene* scene = Scene::create();
    JournalNode* parent = JournalNode::create("parent", journal);
    parent->addChild(JournalNode::create("child", journal));
    scene->addChild(parent);
    host.runScene(scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(parent->isRunning());

    host.step(1);  // the pool lets go of the new nodes: only the tree owns them now
    journal.clear();
    parent->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit child", "exit parent", "cleanup parent",
                                                 "cleanup child", "free parent", "free child"}));
}

TEST_F(NodeTest, ExitCallbackRunsOnLeavingAndCleanupStopsTimersForGood) {
    Scene* scene = Scene::create();
    host.runScene(scene);
    RefPtr<Node> node(Node::create());
    scene->addChild(node.get());

    int exits = 0;
    int ticks = 0;
    node->setOnExitCallback([&] { ++exits; });
    node->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    host.step(2);
    EXPECT_EQ(ticks, 2);

    // Without cleanup the node only pauses and can come back.
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(exits, 1);
    host.step(2);
    EXPECT_EQ(ticks, 2) << "a node off the scene is paused";
    scene->addChild(node.get());
    host.step(1);
    EXPECT_EQ(ticks, 3);

    node->removeFromParent();
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(node->isScheduled("tick"));
    scene->addChild(node.get());
    host.step(2);
    EXPECT_EQ(ticks, 3) << "cleanup unscheduled the timer";
    // The exit callback counts into this test's locals: without this the host's reset would run it
    // after they are gone.
    node->setOnExitCallback(nullptr);
}

TEST_F(NodeTest, ExitCallbackMayRemoveOtherNodes) {
    Scene* scene = Scene::create();
    host.runScene(scene);
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->setOnExitCallback([b] { b->removeFromParent(); });
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A hook that removes a sibling the walk has not reached yet: the sibling is not called again and
// lives until the walk is over (a walk over bare pointers would read it after it was freed).
TEST_F(NodeTest, HooksThatRemoveALaterSiblingDuringAWalkNeverReachIt) {
    struct Case {
        const char* walk;
        // Sets up `a`'s hook (which removes `b`), then starts the walk over `parent`.
        std::function<void(Scene&, Node& parent, Node& a, Node& b)> run;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"entering",
         [](Scene& scene, Node& parent, Node& a, Node& b) {
             parent.removeFromParentAndCleanup(false);
             a.setOnEnterCallback([&b] { b.removeFromParent(); });
             scene.addChild(&parent);
         },
         {"exit a", "exit b", "enter a", "cleanup b", "free b"}},
        {"leaving",
         [](Scene&, Node& parent, Node& a, Node& b) {
             a.setOnExitCallback([&b] { b.removeFromParent(); });
             parent.removeFromParent();
         },
         {"exit b", "cleanup b", "exit a", "free b", "cleanup a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        Scene* scene = Scene::create();
        host.runScene(scene);
        Node* parent = Node::create();
        JournalNode* a = JournalNode::create("a", journal);
        JournalNode* b = JournalNode::create("b", journal);
        parent->addChild(a);
        parent->addChild(b);
        scene->addChild(parent);
        host.step(1);  // only the tree owns the nodes now
        journal.clear();
        // Held across a removal without cleanup, as a game holds a node it moves.
        const RefPtr<Node> holdParent(parent);
        c.run(*scene, *parent, *a, *b);
        EXPECT_EQ(journal, c.journal);
        journal.clear();
    }
}

// A node whose exit hook removes the node itself while its parent is removing it.
TEST_F(NodeTest, ANodeMayRemoveItselfFromItsExitHook) {
    Scene* scene = Scene::create();
    host.runScene(scene);
    JournalNode* node = JournalNode::create("self", journal);
    scene->addChild(node);
    node->setOnExitCallback([node] { node->removeFromParent(); });
    host.step(1);
    journal.clear();
    scene->removeChild(node);
    EXPECT_EQ(journal, (std::vector<std::string>{"cleanup self", "exit self", "free self"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AutoreleasedNodeWithoutParentIsFreedAfterTheFrame) {
    host.runScene(Scene::create());
    JournalNode::create("orphan", journal);
    Director::getInstance()->getRunningScene()->addChild(JournalNode::create("kept", journal));
    host.step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter kept", "free orphan"}));
}

TEST_F(NodeTest, ConvertsBetweenNodeAndWorldSpace) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(5, 5);
    parent->addChild(child);

    const Vec2 world = child->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(world.x, 100 + 2 * (5 - 5));
    EXPECT_FLOAT_EQ(world.y, 50 + 2 * (5 - 10));
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_EQ(child->convertToWorldSpaceAR({0, 0}), (Vec2{110, 60}));

    const Rect box = child->getBoundingBox();
    EXPECT_EQ(box, (Rect{0, -5, 10, 20}));

    // Rotation is clockwise: a point to the right ends up below.
    child->setRotation(90);
    const Vec2 rotated = child->convertToWorldSpaceAR({1, 0});
    EXPECT_NEAR(rotated.x, 110, 1e-4);
    EXPECT_NEAR(rotated.y, 58, 1e-4);
}

TEST_F(NodeTest, ColourAndOpacityCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "cascading is off by default";
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    EXPECT_EQ(child->getOpacity(), 128) << "the child's own value is unchanged";

    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "a child added later picks up the parent's opacity";

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

// Setting the same value again passes nothing on; every path that changes what a node shows
// must still reach the nodes below it, however often values repeat on the way.
TEST_F(NodeTest, CascadedColourAndOpacityStayRightThroughRepeatedAndRestoredValues) {
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* bottom = Node::create();
    top->addChild(middle);
    middle->addChild(bottom);
    for (Node* node : {top, middle}) {
        node->setCascadeOpacityEnabled(true);
        node->setCascadeColorEnabled(true);
    }
    bottom->setOpacity(200);
    bottom->setColor({100, 200, 50});

    top->setOpacity(0);
    top->setColor({0, 0, 0});
    middle->setOpacity(255);  // the same as before: nothing to pass on
    middle->setColor(Color3B::white());
    EXPECT_EQ(bottom->getDisplayedOpacity(), 0);
    EXPECT_EQ(bottom->getDisplayedColor(), (Color3B{0, 0, 0}));

    top->setOpacity(255);
    top->setColor(Color3B::white());
    EXPECT_EQ(bottom->getDisplayedOpacity(), 200) << "restored from the top through an unchanged middle";
    EXPECT_EQ(bottom->getDisplayedColor(), (Color3B{100, 200, 50}));

    // Moved under a parent that shows less, then back: the move itself passes the values on.
    Node* dim = Node::create();
    dim->setCascadeOpacityEnabled(true);
    dim->setOpacity(51);
    middle->retain();
    top->removeChild(middle);
    dim->addChild(middle);
    EXPECT_EQ(bottom->getDisplayedOpacity(), 200 * 51 / 255);
    dim->removeChild(middle);
    top->addChild(middle);
    middle->release();
    EXPECT_EQ(bottom->getDisplayedOpacity(), 200);

    middle->setCascadeOpacityEnabled(false);
    middle->setOpacity(10);
    EXPECT_EQ(bottom->getDisplayedOpacity(), 200);
    middle->setCascadeOpacityEnabled(true);
    EXPECT_EQ(bottom->getDisplayedOpacity(), 200 * 10 / 255);
}

TEST_F(NodeTest, APausedNodeKeepsLaterActionsAndTimersFrozenUntilResumed) {
    Scene* scene = Scene::create();
    host.runScene(scene);
    Node* container = Node::create();
    scene->addChild(container);
    container->pause();  // paused while it has nothing to run, as a frozen world container is

    int ticks = 0;
    container->runAction(MoveBy::create(0.5f, {0, -100}));
    container->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    host.step(10);
    EXPECT_EQ(container->getPositionY(), 0);
    EXPECT_EQ(ticks, 0);

    container->resume();
    host.step(30);
    EXPECT_FLOAT_EQ(container->getPositionY(), -100);
    EXPECT_EQ(ticks, 30);
}

// A node that redefines its position through the two virtual hooks, as a large-coordinate
// node does: every other setter must end up in the override.
class OffsetNode : public Node {
public:
    static OffsetNode* create() { return makeAutoreleased<OffsetNode>(); }
    void setPosition(float x, float y) override {
        _logical = {x, y};
        Node::setPosition(x, y - 1000);
    }
    using Node::setPosition;
    const Vec2& getPosition() const override { return _logical; }
    using Node::getPosition;

private:
    Vec2 _logical;
};

TEST_F(NodeTest, PositionSettersGoThroughTheVirtualHooks) {
    OffsetNode* node = OffsetNode::create();
    node->setPosition(Vec2{1, 1500});
    EXPECT_EQ(node->getPositionY(), 1500);
    node->setPositionY(1200);
    EXPECT_EQ(node->getPosition(), (Vec2{1, 1200}));
    EXPECT_EQ(node->getNodeToParentTransform().ty, 200) << "the engine sees the offset position";
}

// The transform is worked out once and kept: every setter must make the next read see it.
TEST(NodeTransformTest, EveryGeometrySetterReachesTheKeptTransform) {
    struct Case {
        const char* setter;
        std::function<void(Node&)> change;
    };
    const std::vector<Case> cases = {
        {"position", [](Node& n) { n.setPosition(3, 4); }},
        {"position x", [](Node& n) { n.setPositionX(7); }},
        {"position y", [](Node& n) { n.setPositionY(-2); }},
        {"anchor",
         [](Node& n) {
             n.setAnchorPoint({0.25f, 1.0f});
         }},
        {"content size",
         [](Node& n) {
             n.setContentSize({30, 12});
         }},
        {"ignoring the anchor", [](Node& n) { n.setIgnoreAnchorPointForPosition(true); }},
        {"scale", [](Node& n) { n.setScale(2.5f); }},
        {"scale x", [](Node& n) { n.setScaleX(-1); }},
        {"scale y", [](Node& n) { n.setScaleY(0.5f); }},
        {"rotation", [](Node& n) { n.setRotation(30); }},
        {"skew x", [](Node& n) { n.setSkewX(10); }},
        {"skew y", [](Node& n) { n.setSkewY(-10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        const RefPtr<Node> kept(Node::create());
        const RefPtr<Node> fresh(Node::create());
        for (Node* node : {kept.get(), fresh.get()}) {
            node->setContentSize({10, 20});
            node->setAnchorPoint({0.5f, 0.5f});
            node->setPosition(1, 2);
        }
        const Vec2 probe{3, 5};
        const Vec2 before = kept->getNodeToParentTransform().apply(probe);
        c.change(*kept);
        c.change(*fresh);
        const Vec2 expected = fresh->getNodeToParentTransform().apply(probe);
        EXPECT_EQ(kept->getNodeToParentTransform().apply(probe), expected);
        EXPECT_NE(before, expected) << "the case changes the transform";
    }
}

}  // namespace
}  // namespace engine

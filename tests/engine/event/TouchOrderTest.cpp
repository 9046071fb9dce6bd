/*
 * Checks in which order listeners are asked about a touch and who hears its later phases. A table
 * of small scenes covers the scene graph: each row lists nodes with their z-order and behaviour,
 * and one body builds the scene, presses and releases, and compares the journal the listeners
 * write. The single tests after it cover z-order changes, fixed priorities, moves, disabling and
 * the current target. Reading the journal also empties it, so each comparison sees only what
 * happened since the one before.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "EventTestSupport.h"

namespace engine::test {
namespace {

using Journal = std::vector<std::string>;

// One node of a test scene; nodes are added in the order listed, so that the order of arrival
// differs from the z-order where it matters.
struct NodeSpec {
    // Key for finding the node as a parent, and the first word of its journal lines, so names must
    // be unique within a case.
    std::string name;
    // A named parent has to appear earlier in the list, because the scene is built in one pass and
    // nodes.at throws for a name not yet added.
    std::string parent;  // empty: the scene
    int z = 0;
    // False gives a plain node that only lends its place in the tree to its children.
    bool listens = true;
    // A claimer takes the touch when it begins and therefore hears how it ends.
    bool claims = false;
    // Together with claims, keeps the touch from everyone further back. A claimer that does not
    // swallow lets the next listener be asked, and claim, as well.
    bool swallows = false;
};

struct TouchOrderCase {
    std::string title;
    std::vector<NodeSpec> nodes;
    // Whole journal lines such as "front began".
    Journal began;  // who is asked about a new touch, in order
    // Bare names, to which the test adds " ended"; empty when nobody claims the touch.
    Journal ended;  // who hears the touch end
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TouchOrderCase& c, std::ostream* os) { *os << c.title; }

class TouchOrder : public EventSceneTest, public ::testing::WithParamInterface<TouchOrderCase> {};

TEST_P(TouchOrder, FrontMostNodeIsAskedFirst) {
    const TouchOrderCase& c = GetParam();
    std::map<std::string, Node*> nodes;
    for (const NodeSpec& shape : c.nodes) {
        // An empty parent name means the scene itself.
        Node* parent = shape.parent.empty() ? scene : nodes.at(shape.parent);
        Node* node = addNode(parent, shape.z, shape.name);
        nodes[shape.name] = node;
        if (shape.listens) listenTouches(node, shape.claims, shape.swallows);
    }

    host.touchDown({100, 100});
    EXPECT_EQ(takeJournal(), c.began);
    host.touchUp({100, 100});
    // The journal was emptied by the read above, so only the lines of the release are compared
    // here.
    Journal expectedEnd;
    for (const std::string& name : c.ended) expectedEnd.push_back(name + " ended");
    EXPECT_EQ(takeJournal(), expectedEnd);
}

// Rows that stop after the z value use the defaults: such nodes listen without claiming, so every
// one of them is asked and none hears the end. Z values compare only among siblings: rightChild at
// -5 is asked before leftChild at 100, because its parent at 2 stands in front of the other parent
// at 1. Within the right subtree, -5 puts the child behind its own parent.
std::vector<TouchOrderCase> touchOrderCases() {
    return {
        {"SwallowingFrontSiblingHidesTheTouch",
         {{"back", "", 1, true, true, true}, {"front", "", 2, true, true, true}},
         {"front began"},
         {"front"}},
        {"UnclaimedTouchPassesFrontToBackByZOrderNotArrival",
         {{"front", "", 3}, {"back", "", 1}, {"middle", "", 2}},
         {"front began", "middle began", "back began"},
         {}},
        {"EqualZOrderLaterArrivalIsInFront",
         {{"first", "", 0}, {"second", "", 0}},
         {"second began", "first began"},
         {}},
        {"ChildrenAboveParentNegativeZBelowIt",
         {{"parent", "", 0}, {"below", "parent", -1}, {"above", "parent", 0}},
         {"above began", "parent began", "below began"},
         {}},
        {"FrontParentsWholeSubtreeComesBeforeTheBackParents",
         {{"leftParent", "", 1},
          {"leftChild", "leftParent", 100},
          {"rightParent", "", 2},
          {"rightChild", "rightParent", -5}},
         {"rightParent began", "rightChild began", "leftChild began", "leftParent began"},
         {}},
        {"SwallowingChildOfFrontParentHidesTheTouchFromOtherSubtrees",
         {{"leftParent", "", 1, true, true, true},
          {"rightParent", "", 2, false},
          {"rightChild", "rightParent", -5, true, true, true}},
         {"rightChild began"},
         {"rightChild"}},
        {"NonClaimerLetsTheTouchThroughToTheClaimerBehind",
         {{"front", "", 2}, {"back", "", 1, true, true, true}, {"behind", "", 0, true, true, true}},
         {"front began", "back began"},
         {"back"}},
        {"NonSwallowingClaimerLetsTheNextOneClaimToo",
         {{"front", "", 2, true, true, false},
          {"back", "", 1, true, true, true},
          {"behind", "", 0, true, true, true}},
         {"front began", "back began"},
         {"front", "back"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Scenes, TouchOrder, ::testing::ValuesIn(touchOrderCases()),
                         [](const auto& testCase) { return testCase.param.title; });

class TouchDispatch : public EventSceneTest {};

TEST_F(TouchDispatch, OrderFollowsZOrderChangesMadeAfterRegistration) {
    Node* a = addNode(scene, 1, "a");
    Node* b = addNode(scene, 2, "b");
    listenTouches(a, false, false);
    listenTouches(b, false, false);
    // This first tap makes the dispatcher settle an order, so the second one shows that a change
    // of z-order afterwards is noticed and not just read once.
    host.tap({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"b began", "a began"}));

    // From 1 to 3, which is past b at 2.
    a->setLocalZOrder(3);
    host.tap({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"a began", "b began"}));
}

TEST_F(TouchDispatch, FixedPrioritiesGoAroundNodeListenersLowestFirst) {
    Node* back = addNode(scene, 1, "back");
    Node* front = addNode(scene, 2, "front");
    // Registered out of order: the order of asking comes from the priorities alone, except
    // between equal priorities, which keep the order of registration.
    const std::vector<std::pair<std::string, int>> fixed = {
        {"+3", 3}, {"-1", -1}, {"+1", 1}, {"-5", -5}, {"+1 later", 1}};
    // One node listener goes in before the fixed ones and the other after them, so the time of
    // registration cannot explain the order found.
    listenTouches(back, false, false);
    for (const auto& [name, priority] : fixed) {
        dispatcher().addEventListenerWithFixedPriority(makeTouchListener(name, false, false), priority);
    }
    listenTouches(front, false, false);

    host.tap({0, 0});
    // Negative priorities come first, then the nodes from front to back, then the positive ones:
    // -5, -1, front (z 2), back (z 1), +1, +1 later, +3.
    EXPECT_EQ(takeJournal(), (Journal{"-5 began", "-1 began", "front began", "back began", "+1 began",
                                      "+1 later began", "+3 began"}));
}

TEST_F(TouchDispatch, NegativePriorityClaimerSwallowsBeforeTheSceneGraph) {
    listenTouches(addNode(scene, 1, "node"), true, true);
    dispatcher().addEventListenerWithFixedPriority(makeTouchListener("after", true, true), 1);
    dispatcher().addEventListenerWithFixedPriority(makeTouchListener("before", true, true), -1);
    host.tap({0, 0});
    // The listener at -1 takes the touch before the node and the one at +1 are asked, so neither
    // of them writes a line although both would claim.
    EXPECT_EQ(takeJournal(), (Journal{"before began", "before ended"}));
}

TEST_F(TouchDispatch, MovesGoOnlyToClaimersInOrder) {
    listenTouches(addNode(scene, 3, "front"), true, false);
    listenTouches(addNode(scene, 2, "middle"), false, false);
    listenTouches(addNode(scene, 1, "back"), true, false);
    host.touchDown({0, 0});
    // Throws away the three "began" lines; the middle listener was asked but did not claim, so it
    // must not show up below.
    takeJournal();
    host.touchMove({5, 5});
    host.touchCancel({5, 5});
    EXPECT_EQ(takeJournal(), (Journal{"front moved", "back moved", "front cancelled", "back cancelled"}));
}

TEST_F(TouchDispatch, DisabledListenerAndDisabledDispatcherDeliverNothing) {
    auto* front = listenTouches(addNode(scene, 2, "front"), true, true);
    listenTouches(addNode(scene, 1, "back"), false, false);
    // The front listener would swallow the touch, so the back one being asked proves that a
    // disabled listener neither hears nor blocks.
    front->setEnabled(false);
    host.tap({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"back began"}));

    front->setEnabled(true);
    dispatcher().setEnabled(false);
    host.tap({0, 0});
    // Enabled again before the journal is read: a tap made while the dispatcher is off is lost,
    // not held back for later.
    dispatcher().setEnabled(true);
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(TouchDispatch, CurrentTargetIsTheListenersNode) {
    Node* node = addNode(scene, 1, "node");
    Node* seen = nullptr;
    auto* listener = EventListenerTouchOneByOne::create();
    // The target is read inside the callback, while the dispatcher is delivering to this very
    // listener.
    listener->onTouchBegan = [&seen](Touch*, Event* event) {
        seen = event->getCurrentTarget();
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    host.tap({0, 0});
    EXPECT_EQ(seen, node);
}

}  // namespace
}  // namespace engine::test

/*
 * Checks that comparing drawing-order keys gives the same order as walking the tree in drawing
 * order. One fixed tree is walked to get the reference order, and the same nodes are then sorted
 * by key and compared by name. Keys are relative to the root they are asked for, and a node that
 * is not under that root gets an empty one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/event/DrawingOrder.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// A tree where the order of arrival, the z-orders below, at and above 0, and the depth all pull
// the drawing order different ways.
struct Tree {
    Tree() : root(Node::create()) {
        // The tree holds its own reference to the root, given back in the destructor. The other
        // nodes are owned by their parents, so the map stores plain pointers.
        root->retain();
        add("a", root, 0);
        add("b", root, -1);
        add("c", root, 2);
        add("d", root, 0);
        add("a1", "a", 1);
        add("a2", "a", -3);
        add("a3", "a", -3);
        add("b1", "b", 0);
        add("b2", "b", -1);
        add("c1", "c", -1);
        add("c11", "c1", 5);
        add("c12", "c1", -5);
        add("d1", "d", 0);
    }
    ~Tree() { root->release(); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The parent is looked up by name and must have been added before; at throws if it is missing.
    void add(const std::string& name, const std::string& parent, int z) { add(name, nodes.at(parent), z); }
    void add(const std::string& name, Node* parent, int z) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        nodes[name] = node;
    }

    Node* root;
    std::map<std::string, Node*> nodes;
};

TEST(DrawingOrderKey, SortsNodesAsTheDrawingOrderVisitsThem) {
    Tree tree;
    std::vector<Node*> visited;
    visitInDrawingOrder(*tree.root, [&](Node& node) { visited.push_back(&node); });

    std::vector<Node*> byKey = visited;
    // Starting from the reverse order matters because the sort is stable: nodes with equal keys
    // would stay reversed and fail the comparison, rather than pass by luck.
    std::reverse(byKey.begin(), byKey.end());
    std::stable_sort(byKey.begin(), byKey.end(), [&](Node* a, Node* b) {
        return drawingOrderKey(*tree.root, *a) < drawingOrderKey(*tree.root, *b);
    });
    const auto names = [](const std::vector<Node*>& nodes) {
        std::vector<std::string> out;
        for (const Node* node : nodes) out.push_back(node->getName());
        return out;
    };
    EXPECT_EQ(names(byKey), names(visited));

    // A z-order changed after the first sort moves the node, in both.
    tree.nodes.at("c")->setLocalZOrder(-2);
    // With c at -2 and b at -1, everything under c now comes before everything under b, whatever
    // the z-orders further down, such as the 5 of c11.
    EXPECT_LT(drawingOrderKey(*tree.root, *tree.nodes.at("c11")),
              drawingOrderKey(*tree.root, *tree.nodes.at("b2")));
}

TEST(DrawingOrderKey, ANodeOutsideTheTreeHasNoPlace) {
    Tree tree;
    Tree other;
    EXPECT_TRUE(drawingOrderKey(*tree.root, *other.nodes.at("a1")).empty());
    EXPECT_TRUE(drawingOrderKey(*tree.nodes.at("a"), *tree.nodes.at("b1")).empty()) << "a sibling's child";
    // The root itself does have a place, so an empty key can mean "not in this tree" and nothing
    // else.
    EXPECT_FALSE(drawingOrderKey(*tree.root, *tree.root).empty());
}

}  // namespace
}  // namespace engine

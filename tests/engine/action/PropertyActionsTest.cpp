/*
 * Checks the actions that change a node's position, scale, rotation, opacity, colour or
 * visibility. A table lists what each action should do to one common start state at its midpoint
 * and at its end, and the whole state is compared, so a change to an unrelated property fails too.
 * Further tests cover what the table cannot show: several actions adding up on one node, exact end
 * values, nodes that override their position accessors, and eases that overshoot the range of a
 * byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/action/ActionTestSupport.h"

namespace engine {
namespace {

using testing::ActionFixture;
using testing::kFrame;

// The node's state that the property actions touch, flattened for comparison.
std::vector<float> stateOf(const Node& node) {
    // The order of the values must match NodeState::flat(), because the two lists are compared
    // index by index.
    const Color3B& c = node.getColor();
    return {node.getPositionX(),     node.getPositionY(),     node.getScaleX(),
            node.getScaleY(),        node.getRotation(),      static_cast<float>(node.getOpacity()),
            static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

// Holds both the common start state, as its default values, and the states expected later. The
// defaults differ from zero and between axes, so that swapped axes, or an action that ignores the
// start value, give a wrong result.
struct NodeState {
    Vec2 position{10.0f, 20.0f};
    float scaleX = 1.0f;
    float scaleY = 2.0f;
    float rotation = 350.0f;
    std::uint8_t opacity = 200;
    Color3B color{100, 50, 0};

    void applyTo(Node& node) const {
        node.setPosition(position.x, position.y);
        node.setScaleX(scaleX);
        node.setScaleY(scaleY);
        node.setRotation(rotation);
        node.setOpacity(opacity);
        node.setColor(color);
    }
    // Same order as stateOf(). The index in a failure message counts along this list: 0 and 1 are
    // the position, 4 is the rotation, 5 the opacity.
    std::vector<float> flat() const {
        return {position.x,
                position.y,
                scaleX,
                scaleY,
                rotation,
                static_cast<float>(opacity),
                static_cast<float>(color.r),
                static_cast<float>(color.g),
                static_cast<float>(color.b)};
    }
};

// The two callbacks edit a copy of the start state. Whatever they leave alone is expected to be
// unchanged on the node.
struct PropertyCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;  // 1 second long
    std::function<void(NodeState&)> atHalf;
    std::function<void(NodeState&)> atEnd;
};

// Every node starts from the same NodeState; each case edits what it expects to change.
const std::vector<PropertyCase>& propertyCases() {
    static const std::vector<PropertyCase> cases = {
        {"MoveBy",
         [] {
             // From (10, 20), half of the offset gives (25, 0) and all of it (40, -20).
             return MoveBy::create(1.0f, {30.0f, -40.0f});
         },
         [](NodeState& s) {
             s.position = {25.0f, 0.0f};
         },
         [](NodeState& s) {
             s.position = {40.0f, -20.0f};
         }},
        {"MoveTo",
         [] {
             // The target is absolute, so halfway lies between (10, 20) and (-10, 0), at (0, 10).
             return MoveTo::create(1.0f, {-10.0f, 0.0f});
         },
         [](NodeState& s) {
             s.position = {0.0f, 10.0f};
         },
         [](NodeState& s) {
             s.position = {-10.0f, 0.0f};
         }},
        {"ScaleTo uniform", [] { return ScaleTo::create(1.0f, 3.0f); },
         [](NodeState& s) {
             // The axes start at 1 and 2 and both go to 3, so they change at different rates and
             // pass 2 and 2.5 at half time.
             s.scaleX = 2.0f;
             s.scaleY = 2.5f;
         },
         [](NodeState& s) {
             s.scaleX = 3.0f;
             s.scaleY = 3.0f;
         }},
        {"ScaleTo per axis", [] { return ScaleTo::create(1.0f, 0.0f, 4.0f); },
         [](NodeState& s) {
             s.scaleX = 0.5f;
             s.scaleY = 3.0f;
         },
         [](NodeState& s) {
             s.scaleX = 0.0f;
             s.scaleY = 4.0f;
         }},
        {"ScaleBy", [] { return ScaleBy::create(1.0f, 3.0f, 0.5f); },
         [](NodeState& s) {
             // The factors multiply the start scale: x goes from 1 to 3 and y from 2 to 1. Between
             // them the scale changes linearly, so the midpoints are 2 and 1.5.
             s.scaleX = 2.0f;
             s.scaleY = 1.5f;
         },
         [](NodeState& s) {
             s.scaleX = 3.0f;
             s.scaleY = 1.0f;
         }},
        // From 350 to 10 the short way is forwards through 360.
        {"RotateTo short way", [] { return RotateTo::create(1.0f, 10.0f); },
         [](NodeState& s) { s.rotation = 360.0f; }, [](NodeState& s) { s.rotation = 10.0f; }},
        {"RotateBy", [] { return RotateBy::create(1.0f, -90.0f); }, [](NodeState& s) { s.rotation = 305.0f; },
         [](NodeState& s) { s.rotation = 260.0f; }},
        {"FadeTo", [] { return FadeTo::create(1.0f, 100); }, [](NodeState& s) { s.opacity = 150; },
         [](NodeState& s) { s.opacity = 100; }},
        {"FadeIn", [] { return FadeIn::create(1.0f); }, [](NodeState& s) { s.opacity = 228; },
         [](NodeState& s) { s.opacity = 255; }},
        {"FadeOut", [] { return FadeOut::create(1.0f); }, [](NodeState& s) { s.opacity = 100; },
         [](NodeState& s) { s.opacity = 0; }},
        {"TintTo",
         [] {
             return TintTo::create(1.0f, {200, 0, 255});
         },
         [](NodeState& s) {
             // Blue is halfway between 0 and 255 at 127.5 and rounds to 128. The fade-in above
             // rounds its 227.5 to 228 in the same way.
             s.color = {150, 25, 128};
         },
         [](NodeState& s) {
             s.color = {200, 0, 255};
         }},
        // Channels stay in range: red would reach 400 and blue -100.
        {"TintBy clamps", [] { return TintBy::create(1.0f, 300, -50, -100); },
         [](NodeState& s) {
             // Red is 100 + 150 = 250, still in range; blue would be -50 and stays at 0.
             s.color = {250, 25, 0};
         },
         [](NodeState& s) {
             s.color = {255, 0, 0};
         }},
        // Midpoint of a cubic: (p0 + 3 p1 + 3 p2 + p3) / 8.
        {"BezierBy",
         [] {
             // The points are offsets from the start. At the midpoint the curve is at (20, 60),
             // and adding the start (10, 20) gives (30, 80).
             return BezierBy::create(1.0f, {{0.0f, 80.0f}, {40.0f, 80.0f}, {40.0f, 0.0f}});
         },
         [](NodeState& s) {
             s.position = {30.0f, 80.0f};
         },
         [](NodeState& s) {
             s.position = {50.0f, 20.0f};
         }},
        {"BezierTo",
         [] {
             // The same curve with the start (10, 20) already added to its points, hence the same
             // expected states as for BezierBy.
             return BezierTo::create(1.0f, {{10.0f, 100.0f}, {50.0f, 100.0f}, {50.0f, 20.0f}});
         },
         [](NodeState& s) {
             s.position = {30.0f, 80.0f};
         },
         [](NodeState& s) {
             s.position = {50.0f, 20.0f};
         }},
    };
    return cases;
}

void expectState(const Node& node, const NodeState& expected) {
    const std::vector<float> actual = stateOf(node);
    const std::vector<float> wanted = expected.flat();
    // The tolerance absorbs float error in the interpolated fields; a byte channel that is off by
    // one still fails.
    for (std::size_t i = 0; i < wanted.size(); ++i) EXPECT_NEAR(actual[i], wanted[i], 1e-3f) << "field " << i;
}

class PropertyActionsTest : public ActionFixture {};

TEST_F(PropertyActionsTest, MidpointAndEndStates) {
    for (const PropertyCase& c : propertyCases()) {
        SCOPED_TRACE(c.name);
        Node* node = makeNode();
        NodeState expected;
        expected.applyTo(*node);
        run(node, c.make());

        manager.update(0.5f);
        // Copied from the start state and not from the node, so errors at the midpoint cannot leak
        // into what is expected at the end.
        NodeState half = expected;
        c.atHalf(half);
        expectState(*node, half);

        manager.update(0.5f);
        NodeState end = expected;
        c.atEnd(end);
        expectState(*node, end);
        EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
    }
}

// Frame by frame, the absolute actions land exactly on their end values (no float drift).
TEST_F(PropertyActionsTest, AbsoluteActionsEndExactlyOnTheirTarget) {
    Node* node = makeNode();
    node->setPosition(0.1f, 0.7f);
    node->setScaleX(0.3f);
    // The start and end values have no exact float form, so adding up start + (end - start) could
    // miss the target by a rounding step. The exact comparisons below demand the end value itself.
    // 60 frames leave a margin after the 42 that 0.7 s takes.
    run(node, Spawn::create(MoveTo::create(0.7f, {0.3f, 123.456f}), ScaleTo::create(0.7f, 0.9f, 1.1f)));
    stepFrames(60);
    EXPECT_EQ(node->getPosition(), Vec2(0.3f, 123.456f));
    EXPECT_EQ(node->getScaleX(), 0.9f);
    EXPECT_EQ(node->getScaleY(), 1.1f);
}

TEST_F(PropertyActionsTest, TwoMoveByOnOneNodeAddUp) {
    Node* node = makeNode();
    run(node, MoveBy::create(1.0f, {100.0f, 0.0f}));
    run(node, MoveBy::create(0.5f, {0.0f, 50.0f}));
    // Its y offset returns to 0 at the end, so it adds -20 to x and nothing to y.
    run(node, BezierBy::create(1.0f, {{0.0f, 10.0f}, {0.0f, 10.0f}, {-20.0f, 0.0f}}));
    stepFrames(30);
    // Direct writes between steps are kept as well.
    node->setPosition(node->getPositionX() + 1000.0f, node->getPositionY());
    // Makes 70 frames in all, past the end of the one second actions. x is then 100 - 20 + 1000 =
    // 1080. An action that wrote its own start plus progress would wipe out the other moves and
    // the direct write.
    stepFrames(40);
    EXPECT_NEAR(node->getPositionX(), 1080.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3f);
}

TEST_F(PropertyActionsTest, RotateByAddsUpWithOtherRotations) {
    Node* node = makeNode();
    run(node, RotateBy::create(1.0f, 90.0f));
    run(node, RotateBy::create(0.5f, -30.0f));
    // Both turns have ended after 70 frames: 90 - 30 = 60.
    stepFrames(70);
    EXPECT_NEAR(node->getRotation(), 60.0f, 1e-3f);
}

// A node that keeps its own idea of position: a logical y that grows downwards, stored as an
// integer pixel row. Actions must move it through its overrides.
class LogicalYNode : public Node {
public:
    // Follows the node creation pattern: the autorelease pool holds the new node, so the caller
    // does not delete it.
    static LogicalYNode* create() {
        auto* node = new LogicalYNode();
        node->init();
        node->autorelease();
        return node;
    }
    using Node::getPosition;
    using Node::setPosition;
    // Rounds y to a whole row, keeps that as the logical position and passes the negated row to
    // the base class. The qualified call is needed, as an unqualified one would come back to this
    // override.
    void setPosition(float x, float y) override {
        _logical = {x, std::round(y)};
        Node::setPosition(x, -_logical.y);
    }
    // Returns the logical position, so code that reads through the virtual accessor sees y growing
    // downwards. The base class still holds the negated value.
    const Vec2& getPosition() const override { return _logical; }

private:
    Vec2 _logical;
};

TEST_F(PropertyActionsTest, MovesGoThroughTheNodesPositionOverrides) {
    auto* node = LogicalYNode::create();
    node->setActionManager(&manager);
    node->setPosition(0.0f, 100.0f);
    // 10 rows over 60 frames: a sixth of a row per frame, which the node rounds away each time.
    run(node, Sequence::create(MoveBy::create(1.0f, {0.0f, 10.0f}),
                               BezierBy::create(1.0f, {{0.0f, 3.0f}, {0.0f, 3.0f}, {0.0f, 5.0f}})));
    // Both relative moves are done: 100 + 10 + 5 = 115. An action that added its small step to the
    // rounded position it reads back would never leave row 100, so the fraction has to be carried
    // from step to step.
    stepFrames(120);
    EXPECT_EQ(node->getPosition().y, 115.0f);
    // The qualified call skips the override and shows that the base class received the negated
    // row.
    EXPECT_EQ(node->Node::getPosition().y, -115.0f);
    run(node, MoveTo::create(0.5f, {0.0f, 40.0f}));
    stepFrames(30);
    EXPECT_EQ(node->getPosition().y, 40.0f);
}

TEST_F(PropertyActionsTest, OvershootingEasesKeepByteChannelsInRange) {
    Node* node = makeNode();
    node->setOpacity(10);
    // The back-out overshoot of about a tenth would take red to 255.5 and green to -0.5. Blue
    // starts on its target and should stay there.
    node->setColor({250, 5, 128});
    // The dip of about a tenth of the 190 to go would bring the opacity to around 10 - 19 = -9.
    run(node, EaseBackIn::create(FadeTo::create(1.0f, 200)));
    run(node, EaseBackOut::create(TintTo::create(1.0f, {255, 0, 128})));
    std::vector<int> opacities;
    for (int i = 0; i < 60; ++i) {
        manager.update(kFrame);
        opacities.push_back(node->getOpacity());
        // The back-in dip would wrap to ~250 if the channel were not clamped.
        ASSERT_LE(node->getOpacity(), 200) << "frame " << i;
    }
    // The minimum must be exactly 0. This proves that the dip reached the lower limit and was held
    // there, which the upper bound in the loop alone would not show.
    EXPECT_EQ(*std::min_element(opacities.begin(), opacities.end()), 0);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getColor(), Color3B(255, 0, 128));
}

TEST_F(PropertyActionsTest, VisibilityActions) {
    Node* node = makeNode();
    std::vector<bool> seen;
    // Notes the visibility at its place in the sequence. Later places use clones, so that each
    // place has an action object of its own.
    auto* record = CallFuncN::create([&seen](Node* target) { seen.push_back(target->isVisible()); });
    run(node,
        Sequence::create(Hide::create(), record, Show::create(), record->clone(), ToggleVisibility::create(),
                         record->clone(), ToggleVisibility::create(), record->clone()));
    // None of the actions takes time, so one update runs all eight. The leading Hide makes the
    // result independent of the node's initial visibility, and each toggle flips what the step
    // before it left.
    stepFrames(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace engine

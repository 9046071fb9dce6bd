/*
 * Tests easing at two levels. The plain tests compare the curve functions, which map progress from
 * 0..1 to eased progress, with formulas written out in double precision. The fixture tests then
 * wrap a 100 unit move in ease actions and check that the node's x follows the matching curve,
 * that reversing retraces the path, and that clones keep their settings. Both levels are driven by
 * tables, so a new curve or ease action is covered by adding an entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "tests/engine/action/ActionTestSupport.h"

namespace engine {
namespace {

using testing::ActionFixture;

constexpr double kPi = std::numbers::pi;
// The back curves dip below zero because of this term: t * t * ((kS + 1) * t - kS) is negative
// until t = kS / (kS + 1), about 0.63.
constexpr double kS = 1.70158;
// The in-out back curve has its own, larger value, used in both of its halves.
constexpr double kS2 = 1.70158 * 1.525;

// Pairs a curve with a reference formula for it. The reference works in double so that its own
// rounding stays far below the tolerance of the comparison.
struct CurveCase {
    const char* name;
    float (*curve)(float);
    std::function<double(double)> closedForm;
};

// Written out independently of the library's in/out/in-out composition.
const std::vector<CurveCase>& curveCases() {
    // Static, because callers get a reference that has to stay valid after the return.
    static const std::vector<CurveCase> cases = {
        {"linear", ease::linear, [](double t) { return t; }},
        {"quadraticIn", ease::quadraticIn, [](double t) { return t * t; }},
        {"quadraticOut", ease::quadraticOut, [](double t) { return t * (2 - t); }},
        {"quadraticInOut", ease::quadraticInOut,
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {"quarticIn", ease::quarticIn, [](double t) { return std::pow(t, 4); }},
        {"quarticOut", ease::quarticOut, [](double t) { return 1 - std::pow(1 - t, 4); }},
        {"quarticInOut", ease::quarticInOut,
         [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(1 - t, 4); }},
        {"exponentialIn", ease::exponentialIn, [](double t) { return (std::pow(2.0, 10 * t) - 1) / 1023; }},
        {"exponentialOut", ease::exponentialOut,
         [](double t) { return (1 - std::pow(2.0, -10 * t)) * 1024 / 1023; }},
        {"exponentialInOut", ease::exponentialInOut,
         [](double t) {
             // The halves meet at t = 0.5: (2^10 - 1) / 2046 = 1023 / 2046 = 0.5, and the other
             // branch gives 1 - 0.5. Subtracting 1 before dividing makes the curve start at
             // exactly 0.
             return t < 0.5 ? (std::pow(2.0, 20 * t) - 1) / 2046
                            : 1 - (std::pow(2.0, 20 - 20 * t) - 1) / 2046;
         }},
        {"sineIn", ease::sineIn, [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {"sineOut", ease::sineOut, [](double t) { return std::sin(t * kPi / 2); }},
        {"sineInOut", ease::sineInOut, [](double t) { return (1 - std::cos(kPi * t)) / 2; }},
        {"backIn", ease::backIn, [](double t) { return t * t * ((kS + 1) * t - kS); }},
        {"backOut", ease::backOut,
         [](double t) { return (t - 1) * (t - 1) * ((kS + 1) * (t - 1) + kS) + 1; }},
        {"backInOut", ease::backInOut,
         [](double t) {
             // Stretches the first half of t to 0..1 and, through v, the second half to -1..0. At
             // the joint, u = 1 gives 1 / 2 and v = -1 gives -1 / 2 + 1, so both sides reach 0.5.
             const double u = 2 * t;
             if (u < 1) return u * u * ((kS2 + 1) * u - kS2) / 2;
             const double v = u - 2;
             return v * v * ((kS2 + 1) * v + kS2) / 2 + 1;
         }},
    };
    return cases;
}

TEST(EaseCurvesTest, CurvesMatchTheirClosedForms) {
    // Includes both ends, the middle where the in-out curves switch formula, and points on either
    // side of it.
    const float points[] = {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f};
    for (const CurveCase& c : curveCases()) {
        for (float t : points) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << t);
            EXPECT_NEAR(c.curve(t), c.closedForm(t), 2e-6);
        }
        // The ends are checked against 0 and 1 themselves and more tightly, since an action's
        // start and end values depend on them.
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-6f) << c.name;
    }
}

// At 0.3 the back-in value is about -0.08, and the out curve mirrors it above 1. The last check
// matters because std::pow gives NaN for a negative base with a fractional exponent such as 2.5,
// and a NaN would spread into the node's properties.
TEST(EaseCurvesTest, BackCurvesOvershootAndPowerCurvesStayDefinedOutsideTheRange) {
    EXPECT_LT(ease::backIn(0.3f), 0.0f);
    EXPECT_GT(ease::backOut(0.7f), 1.0f);
    EXPECT_LT(ease::backInOut(0.15f), 0.0f);
    EXPECT_GT(ease::backInOut(0.85f), 1.0f);
    // An outer back ease can hand a power curve progress below 0.
    EXPECT_FALSE(std::isnan(ease::powerIn(-0.1f, 2.5f)));
}

// Ties an ease action to the curve it should apply. The curve is a std::function and not a plain
// pointer so that entries with a rate can bind it in a lambda.
struct EaseActionCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

// EaseIn, EaseOut and EaseInOut take a rate, so it has to be the same number in both lambdas of
// their entry. The other eases have no parameter and name their curve directly.
const std::vector<EaseActionCase>& easeActionCases() {
    static const std::vector<EaseActionCase> cases = {
        {"EaseIn 3", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); },
         [](float t) { return ease::powerIn(t, 3.0f); }},
        {"EaseOut 3", [](ActionInterval* a) { return EaseOut::create(a, 3.0f); },
         [](float t) { return ease::powerOut(t, 3.0f); }},
        {"EaseInOut 2.5", [](ActionInterval* a) { return EaseInOut::create(a, 2.5f); },
         [](float t) { return ease::powerInOut(t, 2.5f); }},
        {"QuadraticIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); },
         ease::quadraticIn},
        {"QuadraticOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); },
         ease::quadraticOut},
        {"QuadraticInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); },
         ease::quadraticInOut},
        {"QuarticIn", [](ActionInterval* a) { return EaseQuarticActionIn::create(a); }, ease::quarticIn},
        {"QuarticOut", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); }, ease::quarticOut},
        {"QuarticInOut", [](ActionInterval* a) { return EaseQuarticActionInOut::create(a); },
         ease::quarticInOut},
        {"ExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
         ease::exponentialIn},
        {"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         ease::exponentialOut},
        {"ExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
         ease::exponentialInOut},
        {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, ease::backIn},
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, ease::backOut},
        {"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, ease::backInOut},
        {"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, ease::sineIn},
        {"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, ease::sineOut},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, ease::sineInOut},
    };
    return cases;
}

// Adds the manager and the pool that running actions need; the curve tests above do without them.
class EaseActionTest : public ActionFixture {};

// Each ease bends the inner action's progress by its curve and still ends exactly at the end.
TEST_F(EaseActionTest, EaseActionsApplyTheirCurveToTheInnerAction) {
    for (const EaseActionCase& c : easeActionCases()) {
        SCOPED_TRACE(c.name);
        Node* node = makeNode();
        run(node, c.wrap(MoveBy::create(1.0f, {100.0f, 0.0f})));
        // Progress is 0.3 here, then 0.8, and the third step overshoots to 1.3 s and has to stop
        // at the end. With the quadratic-in curve x goes 9, 64, 100.
        manager.update(0.3f);
        EXPECT_NEAR(node->getPositionX(), 100.0f * c.curve(0.3f), 1e-3f);
        manager.update(0.5f);
        EXPECT_NEAR(node->getPositionX(), 100.0f * c.curve(0.8f), 1e-3f);
        manager.update(0.5f);
        EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f);
        EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
    }
}

// Running an ease and then its reverse retraces the motion: the position at 1 + s equals the
// position at 1 - s.
TEST_F(EaseActionTest, ReverseOfAnEaseRetracesItsMotion) {
    for (const EaseActionCase& c : easeActionCases()) {
        SCOPED_TRACE(c.name);
        // For a curve f the reverse must follow 1 - f(1 - s), which turns an in ease into the out
        // ease of the same kind and leaves an in-out ease as it is. With quadratic-in at s = 0.25
        // that is 1 - 0.5625, so x = 56.25, the same as 100 * 0.75 * 0.75 on the way out.
        auto* forward = c.wrap(MoveBy::create(1.0f, {100.0f, 0.0f}));
        Node* node = makeNode();
        run(node, Sequence::create(forward, forward->reverse()));
        std::vector<float> path;
        // Eight steps of 0.25 s cover both halves of the sequence, one second each.
        for (int i = 0; i < 8; ++i) {
            manager.update(0.25f);
            path.push_back(node->getPositionX());
        }
        // path[k] is the position at (k + 1) / 4 seconds; path[3] is the turning point.
        for (int s = 1; s <= 3; ++s) EXPECT_NEAR(path[3 + s], path[3 - s], 1e-3f) << "offset " << s;
        EXPECT_NEAR(path[7], 0.0f, 1e-3f);
    }
}

TEST_F(EaseActionTest, CloneKeepsTheCurveAndTheRate) {
    Node* original = makeNode();
    Node* copy = makeNode();
    auto* ease = EaseIn::create(MoveBy::create(1.0f, {100.0f, 0.0f}), 2.0f);
    run(original, ease);
    // Both run under the same manager, so one update advances them equally. Rate 2 at half time
    // gives 0.5 * 0.5 = 0.25 of the way; a clone that lost the rate would be somewhere other than
    // 25.
    run(copy, ease->clone());
    manager.update(0.5f);
    EXPECT_NEAR(original->getPositionX(), 25.0f, 1e-3f);
    EXPECT_NEAR(copy->getPositionX(), 25.0f, 1e-3f);
}

TEST_F(EaseActionTest, NullInnerActionLogsAndGivesNull) {
    testing::LogCapture log;
    // The factory itself returns null, so a caller that goes on to use the result has to check it
    // first.
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.0f), nullptr);
    EXPECT_TRUE(log.contains("null inner action"));
}

}  // namespace
}  // namespace engine

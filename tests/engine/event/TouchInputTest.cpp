/*
 * Feeds raw touch and key input into a TouchInput and checks what listeners get out of it. The
 * fixture registers one claiming listener that writes each phase into a list, so most tests drive
 * the input and then compare that list with the expected sequence. They cover the locations a
 * touch carries, several fingers at once, ids that are not down, and cancelling in the middle of a
 * delivery. The last test goes through the headless host instead and checks the coordinates a
 * node's listener sees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchInput.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

// What a listener saw of one touch phase.
struct Sighting {
    std::string phase;
    // The id handed to TouchInput, which names the finger; it can be used again once its touch is
    // over.
    int id;
    Touch* touch;
    // The three locations are copied during the callback. A gesture keeps one Touch object, so
    // reading them from the pointer afterwards would show the last phase for every entry.
    Vec2 location;
    Vec2 previous;
    Vec2 start;
};

// A claiming, non-swallowing fixed-priority listener that records every phase of every touch,
// fed by a TouchInput of our own.
class TouchInputTest : public EventSceneTest {
protected:
    TouchInputTest() {
        auto* listener = EventListenerTouchOneByOne::create();
        // Builds a handler for a phase name. The outer lambda runs here in the constructor; the
        // inner one runs at each delivery and keeps the phase by value.
        auto record = [this](const char* phase) {
            return [this, phase](Touch* touch, Event*) {
                seen.push_back({phase, touch->getId(), touch, touch->getLocation(),
                                touch->getPreviousLocation(), touch->getStartLocation()});
            };
        };
        // The began handler needs a bool, so it wraps the recording one and returns true: a
        // listener that does not claim the touch would hear none of its later phases. It captures
        // record by value because that local is gone when the touches arrive.
        listener->onTouchBegan = [record](Touch* touch, Event* event) {
            record("began")(touch, event);
            return true;
        };
        listener->onTouchMoved = record("moved");
        listener->onTouchEnded = record("ended");
        listener->onTouchCancelled = record("cancelled");
        dispatcher().addEventListenerWithFixedPriority(listener, 1);
    }

    // Flattens the sightings to text such as "began 1", so that order, phase and finger are
    // compared in one go.
    std::vector<std::string> phases() const {
        std::vector<std::string> result;
        for (const Sighting& s : seen) result.push_back(s.phase + " " + std::to_string(s.id));
        return result;
    }

    testsupport::LogCapture log;
    // Bound to the dispatcher of the base fixture, which is fully constructed before this member
    // is.
    TouchInput input{dispatcher()};
    std::vector<Sighting> seen;
};

TEST_F(TouchInputTest, TouchKeepsItsStartPreviousAndCurrentLocation) {
    input.began(1, {10, 20});
    input.moved(1, {15, 25});
    input.moved(1, {18, 30});
    input.ended(1, {19, 30});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].location, Vec2(10, 20));
    // A new touch has not moved yet, so its previous location equals its current one.
    EXPECT_EQ(seen[0].previous, Vec2(10, 20));
    EXPECT_EQ(seen[2].location, Vec2(18, 30));
    EXPECT_EQ(seen[2].previous, Vec2(15, 25));
    EXPECT_EQ(seen[3].start, Vec2(10, 20));
    // The end counts as a movement too: from (18, 30) to (19, 30) gives a delta of (1, 0), while
    // the start stays at (10, 20) throughout.
    EXPECT_EQ(seen[3].touch->getDelta(), Vec2(1, 0));
    // One Touch object for the whole gesture.
    for (const Sighting& s : seen) EXPECT_EQ(s.touch, seen[0].touch);
    EXPECT_EQ(input.getActiveTouchCount(), 0u);
}

TEST_F(TouchInputTest, FingersAreSeparateTouches) {
    input.began(1, {0, 0});
    input.began(2, {50, 50});
    input.moved(2, {60, 60});
    input.ended(1, {0, 0});
    input.moved(2, {70, 70});
    input.cancelled(2, {70, 70});
    EXPECT_EQ(phases(), (std::vector<std::string>{"began 1", "began 2", "moved 2", "ended 1", "moved 2",
                                                  "cancelled 2"}));
    EXPECT_NE(seen[0].touch, seen[1].touch);
    // Finger 1 ending in between leaves finger 2's history alone: its previous point is still the
    // (60, 60) of its own last move.
    EXPECT_EQ(seen[4].previous, Vec2(60, 60));
}

struct UnknownIdCase {
    // Used as the test name's suffix, so it must be unique and a valid identifier part.
    std::string title;
    std::function<void(TouchInput&)> input;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const UnknownIdCase& c, std::ostream* os) { *os << c.title; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TouchInputUnknownIds : public TouchInputTest, public ::testing::WithParamInterface<UnknownIdCase> {};

// Touch 7 has come and gone: every later phase for it is unknown (a second end included).
TEST_P(TouchInputUnknownIds, AreIgnoredWithALogLine) {
    input.began(7, {0, 0});
    input.ended(7, {0, 0});
    // Drops the legitimate "began 7" and "ended 7", so whatever is recorded from here on comes
    // from the phase under test.
    seen.clear();
    GetParam().input(input);
    EXPECT_TRUE(seen.empty());
    const auto logLines = log.lines();
    // The log has been captured since the fixture was built, so a single line also shows that the
    // proper began and ended logged nothing.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("no touch 7"), std::string::npos) << logLines[0];
}

INSTANTIATE_TEST_SUITE_P(Phases, TouchInputUnknownIds,
                         ::testing::Values(UnknownIdCase{"Moved",
                                                         [](TouchInput& in) {
                                                             in.moved(7, {1, 1});
                                                         }},
                                           UnknownIdCase{"Ended",
                                                         [](TouchInput& in) {
                                                             in.ended(7, {1, 1});
                                                         }},
                                           UnknownIdCase{"Cancelled",
                                                         [](TouchInput& in) {
                                                             in.cancelled(7, {1, 1});
                                                         }}),
                         [](const auto& testCase) { return testCase.param.title; });

TEST_F(TouchInputTest, SecondBeganForAnIdCancelsTheLostTouch) {
    input.began(3, {0, 0});
    // The id is still down, so its first touch is cancelled before the new one begins. The end
    // that follows belongs to the second touch, which is why "ended 3" appears once.
    input.began(3, {40, 40});
    input.ended(3, {40, 40});
    EXPECT_EQ(phases(), (std::vector<std::string>{"began 3", "cancelled 3", "began 3", "ended 3"}));
    EXPECT_NE(seen[0].touch, seen[2].touch);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TouchInputTest, CancelAllCancelsEveryTouchDown) {
    input.began(1, {0, 0});
    input.began(2, {0, 0});
    input.cancelAll();
    EXPECT_EQ(phases(), (std::vector<std::string>{"began 1", "began 2", "cancelled 1", "cancelled 2"}));
    EXPECT_EQ(input.getActiveTouchCount(), 0u);
    // Looking up an id that is no longer down gives null rather than a stale touch.
    EXPECT_EQ(input.findTouch(1), nullptr);
}

// Priority -1 puts the cancelling listener ahead of the recorder. While touch 2 is being announced
// it cancels everything: the recorder hears "cancelled 1", but nothing for touch 2, which it has
// not claimed yet. The delivery then goes on to "began 2", and the later move finds no touch with
// that id and reaches nobody.
TEST_F(TouchInputTest, ListenerCancellingAllTouchesFromInsideADeliveryIsSafe) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        if (touch->getId() == 2) input.cancelAll();
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(listener, -1);
    input.began(1, {0, 0});
    input.began(2, {0, 0});
    input.moved(2, {5, 5});
    EXPECT_EQ(phases(), (std::vector<std::string>{"began 1", "cancelled 1", "began 2"}));
    EXPECT_EQ(input.getActiveTouchCount(), 0u);
}

TEST_F(TouchInputTest, KeysGoToTheSameDispatcher) {
    std::vector<KeyCode> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&keys](KeyCode key, Event*) { keys.push_back(key); };
    dispatcher().addEventListenerWithFixedPriority(listener, 1);
    input.dispatchKey(KeyCode::Menu, true);
    // The release goes to a listener that has only a press handler, so the key must be listed
    // once, not twice.
    input.dispatchKey(KeyCode::Menu, false);
    EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::Menu});
}

TEST(TouchInputOnHost, HeadlessTouchesReachNodeListenersInDesignCoordinates) {
    EventScene s;
    Node* node = s.addNode(s.scene, 0, "node");
    Vec2 began;
    Vec2 delta;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&began](Touch* touch, Event*) {
        began = touch->getLocation();
        // Claiming is needed here, or the move that sets delta would not be delivered.
        return true;
    };
    listener->onTouchMoved = [&delta](Touch* touch, Event*) { delta = touch->getDelta(); };
    s.dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    s.host.touchDown({320, 1000});
    s.host.touchMove({300, 1010});
    s.host.touchUp({300, 1010});
    EXPECT_EQ(began, Vec2(320, 1000));
    // The host passes the points on unchanged, so the delta is (300 - 320, 1010 - 1000) = (-20,
    // 10).
    EXPECT_EQ(delta, Vec2(-20, 10));
}

}  // namespace
}  // namespace engine::test

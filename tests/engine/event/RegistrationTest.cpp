/*
 * Checks the edges of listener registration: what the dispatcher refuses, and who holds a
 * reference to a listener. The refusals share one parameterised body: a case's lambda makes the
 * attempt in a fresh EventScene, with its own checks on the listener, and the body then inspects
 * the log. A separate test follows one listener's reference count through adding and removing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventListenerKeyboard.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

struct RefusalCase {
    // Also becomes the last part of the gtest name, so it has to be unique and made of letters,
    // digits and underscores only.
    std::string title;
    // Tries a registration that must be refused, and checks that nothing was registered.
    std::function<void(EventScene&)> attempt;
    // A fragment of the log line rather than the whole text, so rewording around it does not break
    // the case.
    std::string logMentions;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.title; }

class RefusedRegistration : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedRegistration, IsLoggedAndChangesNothing) {
    const RefusalCase& c = GetParam();
    EventScene s;
    // Capturing starts once the scene exists, so the count below covers the attempt alone.
    testsupport::LogCapture log;
    c.attempt(s);
    const auto lines = log.lines();
    // Fatal on purpose: with no line at all, lines[0] below would read past the end of the vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.logMentions), std::string::npos) << lines[0];
}

std::vector<RefusalCase> refusalCases() {
    return {
        {"NullListener",
         [](EventScene& s) { s.dispatcher().addEventListenerWithSceneGraphPriority(nullptr, s.scene); },
         "null"},
        {"NullNode",
         [](EventScene& s) {
             auto* listener = s.makeTouchListener("orphan", true, true);
             s.dispatcher().addEventListenerWithSceneGraphPriority(listener, nullptr);
             EXPECT_FALSE(listener->isRegistered());
         },
         "node is null"},
        {"PriorityZero",
         [](EventScene& s) {
             auto* listener = s.makeTouchListener("zero", true, true);
             s.dispatcher().addEventListenerWithFixedPriority(listener, 0);
             EXPECT_FALSE(listener->isRegistered());
         },
         "priority 0"},
        {"TouchListenerWithoutBegan",
         [](EventScene& s) {
             auto* listener = s.makeTouchListener("mute", true, true);
             listener->onTouchBegan = nullptr;
             s.dispatcher().addEventListenerWithFixedPriority(listener, 1);
             EXPECT_FALSE(listener->isRegistered());
         },
         "onTouchBegan"},
        {"KeyboardListenerWithoutHandlers",
         [](EventScene& s) {
             auto* listener = EventListenerKeyboard::create();
             s.dispatcher().addEventListenerWithFixedPriority(listener, 1);
             EXPECT_FALSE(listener->isRegistered());
         },
         "callbacks"},
        {"CustomListenerWithoutCallback",
         [](EventScene& s) { EXPECT_EQ(s.dispatcher().addCustomEventListener("e", nullptr), nullptr); },
         "callbacks"},
        {"SecondRegistration",
         [](EventScene& s) {
             Node* node = s.addNode(s.scene, 0, "twice");
             auto* listener = s.makeTouchListener("twice", false, false);
             s.dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
             // The second call uses the other kind of priority, so a dispatcher that simply moved
             // the listener would lose the node. The tap then gives "twice began" once; a double
             // entry would give it twice, and no "ended" follows because the listener does not
             // claim.
             s.dispatcher().addEventListenerWithFixedPriority(listener, -1);
             // Still bound to the node, once.
             EXPECT_EQ(listener->getSceneGraphNode(), node);
             s.host.tap({0, 0});
             EXPECT_EQ(s.takeJournal(), (std::vector<std::string>{"twice began"}));
         },
         "already registered"},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRegistration, ::testing::ValuesIn(refusalCases()),
                         [](const auto& testCase) { return testCase.param.title; });

TEST(EventDispatcherOwnership, RegisteringRetainsAndRemovingReleases) {
    EventScene s;
    RefPtr<EventListener> listener(s.makeTouchListener("l", false, false));
    // The count is taken only after a frame has passed, when the RefPtr's own reference is the one
    // left. From that base of 1, registering must give 2 and removing must give 1 again.
    s.host.step();
    ASSERT_EQ(listener->getReferenceCount(), 1u);
    s.dispatcher().addEventListenerWithFixedPriority(listener.get(), 1);
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    s.dispatcher().removeEventListener(listener.get());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    EXPECT_FALSE(listener->isRegistered());
    // Removing what is not registered is harmless.
    s.dispatcher().removeEventListener(listener.get());
    s.dispatcher().removeEventListener(nullptr);
}

}  // namespace
}  // namespace engine::test

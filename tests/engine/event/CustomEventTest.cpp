/*
 * Checks delivery of events that are addressed by name: a listener registers for a string, and a
 * dispatch of that string calls it with the sender's pointer. Most checks go through the journal
 * inherited from the fixture, which records who was called and in what order. Taking the journal
 * also empties it, so each expectation covers what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventCustom.h"

namespace engine::test {
namespace {

using Journal = std::vector<std::string>;

class CustomEvents : public EventSceneTest {
protected:
    EventListenerCustom* journalOn(const std::string& eventName, const std::string& who) {
        // The callback runs after this call has returned, so it keeps its own copy of who. It
        // writes through this, so it must not be dispatched once the fixture is gone.
        return dispatcher().addCustomEventListener(eventName, [this, who](EventCustom* event) {
            journal.push_back(who + " heard " + event->getEventName());
        });
    }
};

TEST_F(CustomEvents, ListenersOfTheNameGetTheSendersData) {
    struct Payload {
        float delay;
        std::string key;
    } payload{10.0f, "first touch"};
    const Payload* received = nullptr;
    auto* listener = dispatcher().addCustomEventListener("show tip", [&received](EventCustom* event) {
        // The data travels as an untyped pointer, so sender and listener must agree on the type by
        // the event's name alone.
        received = static_cast<const Payload*>(event->getUserData());
    });
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isRegistered());
    journalOn("other", "other");

    dispatcher().dispatchCustomEvent("show tip", &payload);
    ASSERT_EQ(received, &payload);
    EXPECT_EQ(received->key, "first touch");
    // The listener for "show tip" writes no journal, so an entry here could come only from the
    // listener for "other".
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(CustomEvents, RemovingByNameLeavesOtherNames) {
    journalOn("a", "first");
    journalOn("a", "second");
    journalOn("b", "third");
    dispatcher().removeCustomEventListeners("a");
    dispatcher().dispatchCustomEvent("a");
    dispatcher().dispatchCustomEvent("b");
    EXPECT_EQ(takeJournal(), (Journal{"third heard b"}));
}

TEST_F(CustomEvents, StopPropagationKeepsTheEventFromLaterListeners) {
    dispatcher().addCustomEventListener("e", [this](EventCustom* event) {
        journal.push_back("first");
        event->stopPropagation();
    });
    journalOn("e", "second");
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(takeJournal(), (Journal{"first"}));
}

TEST_F(CustomEvents, ListenerAddedWhileTheNameIsDeliveredWaitsForTheNextDispatch) {
    // The flag lives inside the stored callback and so lasts from one dispatch to the next.
    // Without it the second dispatch would register another late listener.
    dispatcher().addCustomEventListener("e", [this, added = false](EventCustom*) mutable {
        journal.push_back("first");
        if (!added) journalOn("e", "late");
        added = true;
    });
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(takeJournal(), (Journal{"first"}));
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(takeJournal(), (Journal{"first", "late heard e"}));
}

TEST_F(CustomEvents, ListenerMayDispatchAnotherEventFromItsCallback) {
    dispatcher().addCustomEventListener("outer", [this](EventCustom*) {
        journal.push_back("outer begins");
        // The inner dispatch finishes before this call returns, which is why its entry stands
        // between the two outer ones.
        dispatcher().dispatchCustomEvent("inner");
        journal.push_back("outer ends");
    });
    journalOn("inner", "listener");
    dispatcher().dispatchCustomEvent("outer");
    EXPECT_EQ(takeJournal(), (Journal{"outer begins", "listener heard inner", "outer ends"}));
}

TEST_F(CustomEvents, NodeBoundCustomListenerHearsOnlyWhileItsNodeRuns) {
    Node* node = addNode(scene, 0, "node");
    // Gives the node an owner other than its parent, so that it outlives its removal below.
    RefPtr<Node> keep(node);
    dispatcher().addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("e", [this](EventCustom*) { journal.push_back("node heard e"); }), node);
    dispatcher().dispatchCustomEvent("e");
    // Without cleanup the node merely leaves the scene; the listener is silenced because its node
    // no longer runs.
    node->removeFromParentAndCleanup(false);
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(takeJournal(), (Journal{"node heard e"}));
}

}  // namespace
}  // namespace engine::test

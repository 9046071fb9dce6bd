/*
 * Pins down when the event bus calls, skips and frees its listeners. A new listener first waits
 * and becomes active at a safe point, such as the start of a top-level send; sends made from
 * inside a callback are nested and are no safe points. The delivery table checks the order of
 * calls through a journal, the life probes check when listeners are freed, and the later tests
 * cover exceptions, event data and listeners tied to nodes. All tests share the one bus instance,
 * so each has to leave it empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Scene.h"
#include "game/base/RapidEventManager.h"

namespace {

RapidEventManager& bus() { return *RapidEventManager::getInstance(); }

// Starts and ends every test with an empty bus and an empty frame pool.
class BusTest : public ::testing::Test {
protected:
    void SetUp() override { bus().clear(); }
    void TearDown() override {
        // The bus gives up its listeners first; clearing the pool then releases the references
        // left over from creating them.
        bus().clear();
        engine::AutoreleasePool::current().clear();
    }
};

// Listeners named by letters that write "<id>(<event>)" into the journal of the current
// top-level send, and may act on the bus the first time they are called.
class Harness;
using Action = std::function<void(Harness&)>;

class Harness {
public:
    // The callback keeps a pointer to this harness, so the bus must be cleared before the harness
    // is destroyed. An empty firstCall makes a listener that only writes to the journal.
    void listen(const std::string& id, const std::string& event, int owner, Action firstCall = {}) {
        auto* listener = RapidEventListener::create(
            &_owners[owner],
            [this, id, action = std::move(firstCall), called = false](RapidEvent* sent) mutable {
                // Writes to the newest entry, so calls made by nested sends land in the same line
                // as the outer ones. There must be an entry already, which is why tests start with
                // sendTopLevel().
                _journal.back() += (_journal.back().empty() ? "" : " ") + id + "(" + sent->name + ")";
                if (action && !called) {
                    // Set before the action runs: an action that sends the same event reaches this
                    // listener again, and without the flag it would recurse without end.
                    called = true;
                    action(*this);
                }
            });
        _listeners[id] = listener;
        bus().addEventListener(event, listener);
    }
    void remove(const std::string& id) { bus().removeEventListener(_listeners.at(id)); }
    void removeOwner(int owner) { bus().removeAllEventListenersByOwner(&_owners[owner]); }
    void send(const std::string& event) { sendEventByName(event); }

    // Opens the entry before sending, so a send that nobody hears still leaves an empty string in
    // the journal. Actions use send() instead, which stays in the current entry.
    void sendTopLevel(const std::string& event) {
        _journal.emplace_back();
        send(event);
    }
    const std::vector<std::string>& journal() const { return _journal; }

private:
    // Only the addresses matter: each element serves as a distinct owner, and valid owner numbers
    // run from 0 to 7.
    int _owners[8] = {};
    // Plain pointers that keep nothing alive; registering an id again overwrites its earlier
    // entry.
    std::map<std::string, RapidEventListener*> _listeners;
    std::vector<std::string> _journal;
};

struct ListenerSetup {
    std::string id;
    std::string event;
    int owner;
    Action firstCall;
};

struct DeliveryCase {
    const char* title;
    std::vector<ListenerSetup> listeners;
    // Runs once after all listeners are registered and before the first send, when they are all
    // still waiting. May be empty.
    Action beforeSending;
    std::vector<std::string> sends;
    // One line per top-level send: the calls it made, nested ones included, in order.
    std::vector<std::string> expected;
};

// Each case compares the whole journal, so an extra, missing or misplaced call fails it as surely
// as a wrong one.
TEST_F(BusTest, DeliveryFollowsRegistrationOrderAndSafePoints) {
    // How to read a nested case: with A sending "e" from its first call, the inner walk calls A
    // and B, then the outer walk goes on to B, which gives "A(e) A(e) B(e) B(e)".
    const std::vector<DeliveryCase> cases = {
        {"listeners run in registration order",
         {{"A", "e", 0, {}}, {"B", "e", 0, {}}},
         {},
         {"e"},
         {"A(e) B(e)"}},
        {"a listener added during delivery waits for the next top-level send",
         {{"A", "e", 0, [](Harness& h) { h.listen("C", "e", 0); }}, {"B", "e", 0, {}}},
         {},
         {"e", "e"},
         {"A(e) B(e)", "A(e) B(e) C(e)"}},
        {"a listener added during delivery misses the nested sends of that delivery",
         {{"A", "e", 0,
           [](Harness& h) {
               // C is registered before the nested send of "f", yet only B hears that one. C joins
               // at the next top-level send, behind B, which was registered earlier.
               h.listen("C", "f", 0);
               h.send("f");
           }},
          {"B", "f", 0, {}}},
         {},
         {"e", "f"},
         {"A(e) B(f)", "B(f) C(f)"}},
        {"removing a later listener during delivery prevents its call",
         {{"A", "e", 0, [](Harness& h) { h.remove("B"); }}, {"B", "e", 0, {}}, {"C", "e", 0, {}}},
         {},
         {"e", "e"},
         {"A(e) C(e)", "A(e) C(e)"}},
        {"a listener that removes itself is not called again",
         {{"A", "e", 0, [](Harness& h) { h.remove("A"); }}, {"B", "e", 0, {}}},
         {},
         {"e", "e"},
         {"A(e) B(e)", "B(e)"}},
        {"removing an owner during delivery stops all its listeners at once",
         {{"A", "e", 0, [](Harness& h) { h.removeOwner(1); }},
          {"B", "e", 1, {}},
          {"C", "f", 1, {}},
          {"D", "e", 2, {}}},
         {},
         {"e", "f", "e"},
         {"A(e) D(e)", "", "A(e) D(e)"}},
        {"a nested send is delivered before the outer walk goes on",
         {{"A", "e", 0, [](Harness& h) { h.send("f"); }}, {"B", "f", 0, {}}, {"C", "e", 0, {}}},
         {},
         {"e"},
         {"A(e) B(f) C(e)"}},
        {"a nested send of the same name walks the same list again",
         {{"A", "e", 0, [](Harness& h) { h.send("e"); }}, {"B", "e", 0, {}}},
         {},
         {"e"},
         {"A(e) A(e) B(e) B(e)"}},
        {"dropping a name during delivery stops it at once; a new listener takes over later",
         {{"A", "e", 0,
           [](Harness& h) {
               // This drops the very list that is being walked, so B must no longer be called. D
               // goes into a new list under the same name and is first heard in the second send,
               // while C under "f" is untouched.
               bus().removeAllEventListenersByTag("e");
               h.listen("D", "e", 0);
           }},
          {"B", "e", 0, {}},
          {"C", "f", 0, {}}},
         {},
         {"e", "e", "f"},
         {"A(e)", "D(e)", "C(f)"}},
        {"removing everything during delivery silences every name",
         {{"A", "e", 0, [](Harness&) { bus().removeAllEventListeners(); }},
          {"B", "e", 0, {}},
          {"C", "f", 0, {}}},
         {},
         {"e", "f"},
         {"A(e)", ""}},
        {"names are matched exactly and case-sensitively",
         {{"A", "update view", 0, {}}},
         {},
         {"Update view", "update view ", "update view", "no listeners at all"},
         {"", "", "A(update view)", ""}},
        {"listeners removed before their first delivery are never called",
         {{"A", "e", 0, {}}, {"B", "e", 1, {}}, {"C", "e", 2, {}}},
         [](Harness& h) {
             // Nothing has been sent yet, so these calls have to find their targets among the
             // waiting listeners, not the active ones.
             h.remove("A");
             h.removeOwner(2);
         },
         {"e"},
         {"B(e)"}},
        {"removing twice, or by an owner or name that has nothing, changes nothing",
         {{"A", "e", 0, {}}, {"B", "e", 1, {}}},
         [](Harness& h) {
             // The first call takes A away; the four after it find nothing to remove, null
             // included, and B must still be called.
             h.remove("A");
             h.remove("A");
             h.removeOwner(7);
             bus().removeAllEventListenersByTag("unknown");
             bus().removeEventListener(nullptr);
         },
         {"e"},
         {"B(e)"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        // A failed or earlier case must not leave listeners behind, as the bus outlives every
        // harness.
        bus().clear();
        Harness harness;
        for (const auto& setup : testCase.listeners)
            harness.listen(setup.id, setup.event, setup.owner, setup.firstCall);
        if (testCase.beforeSending) testCase.beforeSending(harness);
        for (const auto& event : testCase.sends) harness.sendTopLevel(event);
        EXPECT_EQ(harness.journal(), testCase.expected);
        // Has to come before the harness goes out of scope, because the callbacks on the bus point
        // into it.
        bus().clear();
    }
}

// Whether the callback of a listener still exists: a listener is freed with its callback.
struct LifeProbe {
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // Initialised from token, so it must stay declared after it.
    std::weak_ptr<int> watch = token;

    // Hands the only strong reference to the returned callback and leaves token null. From then on
    // alive() turns false once the last copy of that callback is destroyed. Meant to be called
    // once per probe, since a second callback would hold nothing and the probe could not follow
    // it.
    RapidEventListener::Callback callback(std::function<void()> body = {}) {
        return [held = std::exchange(token, nullptr), body = std::move(body)](RapidEvent*) {
            if (body) body();
        };
    }
    bool alive() const { return !watch.expired(); }
};

// The first listener removes the second in the middle of the walk. The removed one must stay
// allocated while the walk may still come across it, and it is let go when the next top-level send
// reaches a safe point.
TEST_F(BusTest, ListenerRemovedDuringDeliveryStaysAllocatedUntilTheNextTopLevelSend) {
    int owner = 0;
    LifeProbe victim;
    bool aliveDuringDelivery = false;
    // Registered without an owner, so that the removal by owner inside the callback hits only the
    // victim and not the running listener itself.
    bus().addEventListener("e", RapidEventListener::create(nullptr, [&](RapidEvent*) {
                               bus().removeAllEventListenersByOwner(&owner);
                               aliveDuringDelivery = victim.alive();
                           }));
    bus().addEventListener("e", RapidEventListener::create(&owner, victim.callback()));
    engine::AutoreleasePool::current().clear();  // From here on only the bus holds them.

    sendEventByName("e");
    EXPECT_TRUE(aliveDuringDelivery);
    EXPECT_TRUE(victim.alive());
    sendEventByName("e");
    EXPECT_FALSE(victim.alive());
}

// Contrasts the two states a listener can be in. Waiting ones are in no walk and can be freed at
// once; an active list may be in use, so it is only set aside until the next safe point.
TEST_F(BusTest, RemovalsFreeWaitingListenersAtOnceAndDroppedListsAtTheNextSafePoint) {
    int owner = 0;
    LifeProbe waitingByOwner;
    LifeProbe waitingByName;
    LifeProbe activeByName;
    bus().addEventListener("e", RapidEventListener::create(nullptr, activeByName.callback()));
    sendEventByName("e");  // Makes it active.
    // This listener and the next are added after the send, so both are still waiting when the
    // removals come.
    bus().addEventListener("f", RapidEventListener::create(&owner, waitingByOwner.callback()));
    bus().addEventListener("e", RapidEventListener::create(nullptr, waitingByName.callback()));
    // While the pool held references too, alive() would stay true whatever the bus did.
    engine::AutoreleasePool::current().clear();

    bus().removeAllEventListenersByOwner(&owner);
    EXPECT_FALSE(waitingByOwner.alive());
    bus().removeAllEventListenersByTag("e");
    EXPECT_FALSE(waitingByName.alive());
    EXPECT_TRUE(activeByName.alive());
    // The name does not matter: a top-level send is a safe point even if nobody listens to it.
    sendEventByName("any other name");
    EXPECT_FALSE(activeByName.alive());
}

// A removed list must not take a new listener of the same name down with it. Both ways of removing
// are tried, each followed by a registration before any further send.
TEST_F(BusTest, ListenersAddedAfterARemovalOfTheirListHearTheNextEvent) {
    struct Case {
        const char* removal;
        std::function<void()> remove;
    };
    const std::vector<Case> cases = {
        {"every listener", [] { bus().removeAllEventListeners(); }},
        {"the event's list", [] { bus().removeAllEventListenersByTag("e"); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.removal);
        bus().clear();
        int old = 0;
        int fresh = 0;
        bus().addEventListener("e", RapidEventListener::create(nullptr, [&](RapidEvent*) { ++old; }));
        sendEventByName("e");  // The list is active now.
        testCase.remove();
        bus().addEventListener("e", RapidEventListener::create(nullptr, [&](RapidEvent*) { ++fresh; }));
        // Made active at once, as a test helper or a set-up between two events may do.
        bus().addWaitListeners();
        sendEventByName("e");
        // The old listener counted the send before the removal and nothing since; the new one
        // counted only the send after it.
        EXPECT_EQ(old, 1);
        EXPECT_EQ(fresh, 1);
    }
}

// A callback that throws ends the send early, and the exception reaches the sender. The bus must
// still count itself as outside any delivery afterwards, or new listeners would never become
// active.
TEST_F(BusTest, ThrowingCallbackLeavesTheBusAtSafePointsAgain) {
    std::vector<std::string> calls;
    bus().addEventListener("e", RapidEventListener::create(nullptr, [](RapidEvent*) {
                               throw std::runtime_error("listener failed");
                           }));
    EXPECT_THROW(sendEventByName("e"), std::runtime_error);

    // Were the depth left raised, this listener would wait forever.
    bus().addEventListener("g",
                           RapidEventListener::create(nullptr, [&](RapidEvent*) { calls.push_back("g"); }));
    sendEventByName("g");
    EXPECT_EQ(calls, std::vector<std::string>{"g"});

    // Calling an empty std::function throws std::bad_function_call, which gives a second way out
    // by exception. The following send of "g" shows that the bus has recovered once more.
    bus().addEventListener("h", RapidEventListener::create(nullptr, RapidEventListener::Callback{}));
    EXPECT_THROW(sendEventByName("h"), std::bad_function_call);
    sendEventByName("g");
    EXPECT_EQ(calls, (std::vector<std::string>{"g", "g"}));
}

TEST_F(BusTest, EventsCarryTheirDataInOrder) {
    engine::Vec2 touch{3.0f, 4.0f};
    std::vector<RapidEventData> received;
    bus().addEventListener("data", RapidEventListener::create(nullptr, [&](RapidEvent* event) {
                               // Copies the items for the checks after the send. The copied
                               // pointer stays valid because touch lives until the end of the
                               // test.
                               received = event->data;
                               // Pointer data point into the sender's memory during delivery.
                               EXPECT_EQ(static_cast<engine::Vec2*>(event->data[2].pointerValue)->y, 4.0f);
                           }));
    // The 7 given here becomes item 0, so the three items added below end up at indices 1 to 3.
    RapidEvent* event = RapidEvent::create("data", 7);
    event->addData(0.5f);
    event->addData(static_cast<void*>(&touch));
    event->addData("first touch");
    bus().sendEvent(event);

    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].intValue, 7);
    EXPECT_EQ(received[1].floatValue, 0.5f);
    // An item fills only the field of its own kind; the others read as zero or null.
    EXPECT_EQ(received[1].intValue, 0);
    EXPECT_EQ(received[2].pointerValue, &touch);
    EXPECT_EQ(received[3].stringValue, "first touch");
    // A text literal must be stored as a string and not slip into the pointer field.
    EXPECT_EQ(received[3].pointerValue, nullptr);
}

TEST_F(BusTest, NodeListenersEndWhenTheNodeLeavesTheScene) {
    engine::HeadlessHost host;
    engine::Scene* scene = engine::Scene::create();
    host.runScene(scene);
    host.step();
    engine::Node* leaving = engine::Node::create();
    engine::Node* staying = engine::Node::create();
    scene->addChild(leaving);
    scene->addChild(staying);

    std::vector<std::string> calls;
    bool earlierExitCallbackRan = false;
    // Set before any listener is attached to the node. The test expects it not to run, because
    // attaching listeners replaces the node's exit callback.
    leaving->setOnExitCallback([&] { earlierExitCallbackRan = true; });
    // Both callback forms are used: this one takes the event, the ones below take no argument.
    addListenerOnNode("update view", leaving,
                      [&](RapidEvent* event) { calls.push_back("leaving " + event->name); });
    addListenerOnNode("final clean", leaving, [&] { calls.push_back("leaving final clean"); });
    addListenerOnNode("update view", staying, [&] { calls.push_back("staying update view"); });

    sendEventByName("update view");
    sendEventByName("final clean");
    EXPECT_EQ(calls, (std::vector<std::string>{"leaving update view", "staying update view",
                                               "leaving final clean"}));

    calls.clear();
    // Leaving the scene must end the node's listeners under both names, not just the one attached
    // last.
    leaving->removeFromParentAndCleanup(true);
    sendEventByName("update view");
    sendEventByName("final clean");
    EXPECT_EQ(calls, std::vector<std::string>{"staying update view"});
    EXPECT_FALSE(earlierExitCallbackRan);
    // The remaining listener refers to local variables, so it is taken off the bus while they
    // still exist.
    bus().clear();
}

}  // namespace

// The names of rocks long gone leave the bus with their listeners, so that a game that has dug
// past thousands of rocks sends as cheaply as one that has just begun.
TEST_F(BusTest, NamesGoWithTheirLastListener) {
    engine::HeadlessHost host;
    engine::Scene* scene = engine::Scene::create();
    host.runScene(scene);
    host.step();
    engine::Node* rock = engine::Node::create();
    engine::Node* other = engine::Node::create();
    scene->addChild(rock);
    scene->addChild(other);
    int shakes = 0;
    addListenerOnNode("shake rock 7", rock, [&] { ++shakes; });
    addListenerOnNode("break rock 7", rock, [] {});
    addListenerOnNode("shake rock 7", other, [&] { ++shakes; });
    // The send below makes this one active. The second registration under the same name comes
    // after that send and stays waiting, so the name has a listener of each state when the rock
    // leaves.
    addListenerOnNode("waiting rock 8", rock, [] {});
    sendEventByName("shake rock 7");
    EXPECT_EQ(shakes, 2);
    addListenerOnNode("waiting rock 8", rock, [] {});

    rock->removeFromParent();
    // The names are looked up only after another top-level send, which gives the bus a safe point
    // at which to drop lists that have become empty.
    sendEventByName("any event");
    EXPECT_FALSE(bus().isListenedTo("break rock 7"));
    EXPECT_FALSE(bus().isListenedTo("waiting rock 8")) << "active and waiting listeners alike";
    EXPECT_TRUE(bus().isListenedTo("shake rock 7")) << "another listener is left";
    sendEventByName("shake rock 7");
    // The first send counted twice, for rock and other; this one reaches only other, so 2 + 1 = 3.
    EXPECT_EQ(shakes, 3);

    other->removeFromParent();
    sendEventByName("any event");
    EXPECT_FALSE(bus().isListenedTo("shake rock 7"));
}

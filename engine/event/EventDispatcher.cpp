/*
 * Keeps the registered listeners and calls them in order for each event. _listeners owns them,
 * grouped by kind and event name, while _listenersByNode indexes the node-bound ones by plain
 * pointer; registerListener() and unregister() change both tables together. A dispatch looks up
 * the event's key, sorts a copied list of recipients and walks it in deliver(), which checks each
 * listener again just before its call. Because the walk uses its own list with its own references,
 * callbacks may add or remove listeners while it runs.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/event/DrawingOrder.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/EventTouch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Where a listener stands in the order of asking; smaller asks first.
struct Rank {
    int band;        // 0: negative fixed priority, 1: bound to a node, 2: positive fixed priority
    long long step;  // the fixed priority, or minus the node's place in drawing order
    // Compares band first, then step. Fixed priorities -5 and 2 become {0, -5} and {2, 2}, and a
    // listener on the node at place 3 becomes {1, -3}, so the order is -5, the node, 2.
    auto operator<=>(const Rank&) const = default;
};

}  // namespace

EventDispatcher::EventDispatcher() = default;

// Listeners that others still hold outlive the dispatcher, so they are unregistered here and do
// not go on reporting themselves as registered.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// ---- Registration ---------------------------------------------------------------------------

EventDispatcher::ListenerKey EventDispatcher::keyOf(const EventListener& listener) {
    if (listener.getType() == EventListener::Type::Custom) {
        return {listener.getType(), static_cast<const EventListenerCustom&>(listener).getEventName()};
    }
    // Other kinds carry no name, so all touch listeners share one key and all keyboard listeners
    // another.
    return {listener.getType(), {}};
}

bool EventDispatcher::canRegister(const EventListener* listener, const char* operation) const {
    if (!listener) {
        logWarning("EventDispatcher::%s: the listener is null; nothing added", operation);
        return false;
    }
    // The node, priority and registration number are stored in the listener itself, so a second
    // registration would overwrite the first.
    if (listener->isRegistered()) {
        logWarning(
            "EventDispatcher::%s: the listener is already registered; remove it before adding it again",
            operation);
        return false;
    }
    if (!listener->checkAvailable()) {
        logWarning(
            "EventDispatcher::%s: the listener lacks the callbacks it needs (a touch listener needs "
            "onTouchBegan); nothing added",
            operation);
        return false;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!canRegister(listener, "addEventListenerWithSceneGraphPriority")) return;
    if (!node) {
        logWarning(
            "EventDispatcher::addEventListenerWithSceneGraphPriority: the node is null; nothing added");
        return;
    }
    registerListener(*listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!canRegister(listener, "addEventListenerWithFixedPriority")) return;
    if (fixedPriority == 0) {
        logWarning(
            "EventDispatcher::addEventListenerWithFixedPriority: priority 0 belongs to node-bound listeners; "
            "use a negative (before them) or positive (after them) priority");
        return;
    }
    registerListener(*listener, nullptr, fixedPriority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             EventListenerCustom::Callback callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    // canRegister() may refuse the listener and only logs it, so the flag is what tells the
    // caller: null means nothing was added.
    return listener->isRegistered() ? listener : nullptr;
}

void EventDispatcher::registerListener(EventListener& listener, Node* node, int fixedPriority) {
    listener._registered = true;
    // A fresh number for each registration lets isDeliverable() tell a listener that was removed
    // and added again from the one a running dispatch recorded.
    listener._registration = _nextRegistration++;
    listener._node = node;
    listener._fixedPriority = fixedPriority;
    // A listener bound to a node that is not running starts paused and gets nothing until
    // resumeEventListenersForTarget() clears the flag.
    listener._paused = node && !node->isRunning();
    _listeners[keyOf(listener)].emplace_back(&listener);
    if (node) _listenersByNode[node].push_back(&listener);
}

void EventDispatcher::unregister(EventListener& listener) {
    if (listener._node) {
        if (auto found = _listenersByNode.find(listener._node); found != _listenersByNode.end()) {
            std::erase(found->second, &listener);
            if (found->second.empty()) _listenersByNode.erase(found);
        }
    }
    if (auto found = _listeners.find(keyOf(listener)); found != _listeners.end()) {
        // The caller holds its own reference, so this cannot free the listener.
        std::erase_if(found->second,
                      [&](const RefPtr<EventListener>& held) { return held.get() == &listener; });
        if (found->second.empty()) _listeners.erase(found);
    }
    listener._registered = false;
    listener._node = nullptr;
    listener._paused = false;
    listener._fixedPriority = 0;
    // Called last, when the tables and the listener's fields already show it as removed.
    listener.onUnregistered();
}

// Releasing the last reference to a listener runs the destructors of whatever its callbacks
// captured, and those may call back into the dispatcher (a node removing its listeners). So the
// references are dropped only once the tables are consistent again.
void EventDispatcher::removeListeners(std::vector<RefPtr<EventListener>> listeners) {
    for (const auto& listener : listeners) {
        // The check skips duplicates and listeners that were removed since the list was made.
        if (listener->isRegistered()) unregister(*listener);
    }
}

std::size_t EventDispatcher::getListenerCount() const {
    std::size_t count = 0;
    for (const auto& [key, listeners] : _listeners) count += listeners.size();
    return count;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    // The list holds its own reference, so the listener outlives the erasing of the dispatcher's
    // one inside unregister().
    removeListeners({RefPtr<EventListener>(listener)});
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto found = _listeners.find({EventListener::Type::Custom, eventName});
    if (found == _listeners.end()) return;
    // Passing by value copies the group, which is needed because unregister() erases from that
    // same vector and finally from the map.
    removeListeners(found->second);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> all;
    for (const auto& [key, listeners] : _listeners) all.insert(all.end(), listeners.begin(), listeners.end());
    removeListeners(std::move(all));
}

void EventDispatcher::collectListenersForTarget(Node& target, bool recursive,
                                                std::vector<RefPtr<EventListener>>& out) const {
    if (auto found = _listenersByNode.find(&target); found != _listenersByNode.end()) {
        for (EventListener* listener : found->second) out.emplace_back(listener);
    }
    if (!recursive) return;
    for (Node* child : target.getChildren()) collectListenersForTarget(*child, true, out);
}

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
    if (!target) return;
    std::vector<RefPtr<EventListener>> listeners;
    collectListenersForTarget(*target, recursive, listeners);
    for (const auto& listener : listeners) listener->_paused = paused;
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, false);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    std::vector<RefPtr<EventListener>> listeners;
    collectListenersForTarget(*target, recursive, listeners);
    removeListeners(std::move(listeners));
}

// ---- Delivery -------------------------------------------------------------------------------

// The order is worked out afresh for every dispatch: the scene graph may have changed in any
// way since the last one, and a walk of the running scene is cheap next to drawing it.
EventDispatcher::Recipients EventDispatcher::recipientsInOrder(const ListenerKey& key) const {
    auto found = _listeners.find(key);
    if (found == _listeners.end()) return {};
    const auto& listeners = found->second;

    std::unordered_map<const Node*, long long> drawingPlace;
    const bool anyBoundToNode =
        std::any_of(listeners.begin(), listeners.end(), [](const auto& l) { return l->_node != nullptr; });
    // The scene is needed just for node-bound listeners; with no running scene the place table
    // stays empty and they are all left out below.
    Node* scene = anyBoundToNode ? Director::getInstance()->getRunningScene() : nullptr;
    if (scene) {
        long long place = 0;
        visitInDrawingOrder(*scene, [&](Node& node) {
            // Counts only nodes that have listeners of some kind. Passing over the others changes
            // the numbers but not the relative order, which is all the ranking uses.
            if (_listenersByNode.contains(&node)) drawingPlace.emplace(&node, place++);
        });
    }

    std::vector<std::pair<Rank, Recipient>> ranked;
    ranked.reserve(listeners.size());
    for (const auto& listener : listeners) {
        Rank rank{};
        if (listener->_node) {
            auto place = drawingPlace.find(listener->_node);
            // Not in the running scene: nothing on screen to touch, nobody to ask.
            if (place == drawingPlace.end()) continue;
            // Negated so that the node drawn last is asked first: nodes at places 0, 1 and 2 get
            // steps 0, -1 and -2, and -2 sorts to the front.
            rank = {1, -place->second};
        } else {
            rank = {listener->_fixedPriority < 0 ? 0 : 2, listener->_fixedPriority};
        }
        ranked.push_back({rank, {listener, listener->_registration}});
    }
    // Ranks tie for listeners of one node or of equal fixed priority; the stable sort leaves those
    // in the order they were registered.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    Recipients recipients;
    recipients.reserve(ranked.size());
    for (auto& [rank, recipient] : ranked) recipients.push_back(std::move(recipient));
    return recipients;
}

bool EventDispatcher::isDeliverable(const Recipient& recipient) const {
    const EventListener& listener = *recipient.listener;
    // Checked at the moment of the call, since an earlier callback may have removed, disabled or
    // paused this listener. One removed and added again has a new number and waits for a later
    // dispatch.
    return listener._registered && listener._registration == recipient.registration && listener._enabled &&
           !listener._paused;
}

template <typename Call>
void EventDispatcher::deliver(const Recipients& recipients, Event& event, Call&& call) {
    for (const Recipient& recipient : recipients) {
        if (event.isStopped()) return;
        if (!isDeliverable(recipient)) continue;
        event._currentTarget = recipient.listener->_node;
        const bool done = call(*recipient.listener);
        event._currentTarget = nullptr;
        // True from the call ends this walk without marking the event as stopped, so the next
        // touch of the same event still gets its turn.
        if (done) return;
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    if (!_enabled || event.isStopped()) return;
    // The type tag alone chooses the cast, so an event's class must match the type it was built
    // with.
    switch (event.getType()) {
        case Event::Type::Touch:
            dispatchTouchEvent(static_cast<EventTouch&>(event));
            break;
        case Event::Type::Keyboard:
            dispatchKeyboardEvent(static_cast<EventKeyboard&>(event));
            break;
        case Event::Type::Custom:
            dispatchCustom(static_cast<EventCustom&>(event));
            break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    dispatchEvent(event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    // One order serves all touches of the event; changes made by callbacks are caught by
    // isDeliverable(), not by sorting again.
    const Recipients recipients = recipientsInOrder({EventListener::Type::TouchOneByOne, {}});
    const EventTouch::Phase phase = event.getPhase();

    for (const RefPtr<Touch>& heldTouch : event.getTouches()) {
        Touch* touch = heldTouch.get();
        if (!touch) continue;
        deliver(recipients, event, [&](EventListener& base) {
            auto& listener = static_cast<EventListenerTouchOneByOne&>(base);
            if (phase == EventTouch::Phase::Began) {
                // A missing callback or a false answer leaves the touch unclaimed and passes it to
                // the next listener.
                if (!listener.onTouchBegan || !listener.onTouchBegan(touch, &event)) return false;
                // A listener that removed itself while answering still took the touch from those
                // behind it, but it gets none of the touch's later phases.
                if (listener.isRegistered()) listener.claim(touch);
                // A swallowing listener returns true and hides the touch from those behind it;
                // without swallowing, several listeners can claim the same touch.
                return listener.isSwallowTouches();
            }
            if (!listener.hasClaimed(touch)) return false;
            const bool finishing = phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled;
            // Released before the callback, so inside it the touch already counts as finished for
            // this listener.
            if (finishing) listener.releaseClaim(touch);
            const auto& callback = phase == EventTouch::Phase::Moved   ? listener.onTouchMoved
                                   : phase == EventTouch::Phase::Ended ? listener.onTouchEnded
                                                                       : listener.onTouchCancelled;
            if (callback) callback(touch, &event);
            return listener.isSwallowTouches();
        });
        // deliver() returns for one touch only, so a stopped event has to end the loop over the
        // remaining touches too. The release of claims below still runs.
        if (event.isStopped()) break;
    }

    // Claimers that were paused, disabled or off the scene when the touch finished must not keep it.
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) {
        // Looked up afresh, as callbacks may have removed listeners. It goes through the whole
        // group because the recipients leave out listeners off the scene.
        auto found = _listeners.find({EventListener::Type::TouchOneByOne, {}});
        if (found == _listeners.end()) return;
        for (const auto& listener : found->second) {
            auto& touchListener = static_cast<EventListenerTouchOneByOne&>(*listener);
            for (const RefPtr<Touch>& touch : event.getTouches()) touchListener.releaseClaim(touch.get());
        }
    }
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard& event) {
    const Recipients recipients = recipientsInOrder({EventListener::Type::Keyboard, {}});
    deliver(recipients, event, [&](EventListener& base) {
        auto& listener = static_cast<EventListenerKeyboard&>(base);
        const auto& callback = event.isPressed() ? listener.onKeyPressed : listener.onKeyReleased;
        if (callback) callback(event.getKeyCode(), &event);
        // False keeps the walk going, so each deliverable key listener hears the event unless one
        // calls stopPropagation().
        return false;
    });
}

void EventDispatcher::dispatchCustom(EventCustom& event) {
    const Recipients recipients = recipientsInOrder({EventListener::Type::Custom, event.getEventName()});
    deliver(recipients, event, [&](EventListener& base) {
        auto& listener = static_cast<EventListenerCustom&>(base);
        if (listener._callback) listener._callback(&event);
        return false;
    });
}

}  // namespace engine

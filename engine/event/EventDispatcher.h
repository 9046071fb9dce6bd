// Delivers touches, keys and custom events to listeners, in priority order.
// Listeners bound to a node are asked front-most node first; fixed priorities go around them.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/event/EventListener.h"
#include "engine/event/EventListenerCustom.h"

namespace engine {

class Event;
class EventCustom;
class EventKeyboard;
class EventTouch;
class Node;

// Order of asking: fixed priorities below 0 (lowest first), then listeners bound to nodes
// (front-most in drawing order first; listeners of one node in the order they were added), then
// fixed priorities above 0 (lowest first; equal priorities in the order they were added).
//
// Listeners may be added and removed from inside callbacks: a listener added during a dispatch
// is not called by the dispatches already under way, a removed one is not called again, and
// nothing is freed while a dispatch still uses it.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // ---- Registration -----------------------------------------------------------------------
    // The dispatcher retains the listener until it is removed. A listener is registered once at
    // a time; null, incomplete or already registered listeners are refused with a log line.
    // Bound to `node`: paused while the node is not running, removed when the node is cleaned up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `fixedPriority` must not be 0 (that is the place of the node-bound listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener at fixed priority 1; the dispatcher holds the only reference.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                EventListenerCustom::Callback callback);

    // Unknown listeners (and null) are ignored.
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // Listeners bound to the node (and its descendants when recursive).
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForTarget(Node* target, bool recursive = false);

    // Registered listeners of every kind, paused ones included.
    std::size_t getListenerCount() const;

    // ---- Delivery ---------------------------------------------------------------------------
    // Delivers to the listeners of the event's kind (and name, for custom events). An event that
    // is already stopped reaches nobody.
    void dispatchEvent(Event& event);
    // `userData` belongs to the caller; listeners see it only during the call.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // While disabled, dispatching does nothing (registration still works).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    // Which events a listener hears: its kind, plus the name for custom events.
    struct ListenerKey {
        EventListener::Type type;
        std::string eventName;
        // Spelled out: not every standard library has a three-way comparison for strings yet.
        bool operator<(const ListenerKey& other) const {
            return type != other.type ? type < other.type : eventName < other.eventName;
        }
        bool operator==(const ListenerKey&) const = default;
    };
    // A listener as a dispatch found it when it started.
    struct Recipient {
        RefPtr<EventListener> listener;
        std::uint64_t registration;
    };
    using Recipients = std::vector<Recipient>;

    static ListenerKey keyOf(const EventListener& listener);
    bool canRegister(const EventListener* listener, const char* operation) const;
    void registerListener(EventListener& listener, Node* node, int fixedPriority);
    void unregister(EventListener& listener);
    void removeListeners(std::vector<RefPtr<EventListener>> listeners);
    void collectListenersForTarget(Node& target, bool recursive,
                                   std::vector<RefPtr<EventListener>>& out) const;
    void setPausedForTarget(Node* target, bool recursive, bool paused);

    Recipients recipientsInOrder(const ListenerKey& key) const;
    bool isDeliverable(const Recipient& recipient) const;
    // Calls `call` for each deliverable recipient, in order, until it returns true or the event stops.
    template <typename Call>
    void deliver(const Recipients& recipients, Event& event, Call&& call);

    void dispatchTouchEvent(EventTouch& event);
    void dispatchKeyboardEvent(EventKeyboard& event);
    void dispatchCustom(EventCustom& event);

    std::map<ListenerKey, std::vector<RefPtr<EventListener>>> _listeners;  // in order of registration
    std::unordered_map<const Node*, std::vector<EventListener*>> _listenersByNode;
    std::uint64_t _nextRegistration = 1;
    bool _enabled = true;
};

}  // namespace engine

// The game's in-process event bus: parts report changes by sending named events, and whoever
// cares listens by name. Single-threaded (the engine's main thread); no locks.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/base/RapidEvent.h"
#include "game/base/RapidEventListener.h"
#include "game/base/RapidEventListenersVector.h"

namespace engine {
class Node;
}

// Listeners are called in registration order on the sender's thread. Registrations and removals
// made while events are delivered take effect at the next top-level send (the safe point), so a
// listener registered during a delivery is first called by the next top-level send, and a
// listener removed during a delivery is not called again but stays allocated until then.
class RapidEventManager {
public:
    // Made on first use and held by GameObjects until the next reset. Needs nothing first, so
    // that everything may listen and send from its constructor; a reset drops every listener
    // and the send observer with it.
    static RapidEventManager* getInstance();

    RapidEventManager() = default;
    ~RapidEventManager();
    RapidEventManager(const RapidEventManager&) = delete;
    RapidEventManager& operator=(const RapidEventManager&) = delete;

    // Retains the listener; it becomes visible to deliveries at the next safe point.
    void addEventListener(const std::string& name, RapidEventListener* listener);
    void removeEventListener(RapidEventListener* listener);
    void removeAllEventListenersByOwner(const void* owner);
    // The tag is the event name.
    void removeAllEventListenersByTag(const std::string& name);
    void removeAllEventListeners();
    // Nested sends (from inside a callback) are delivered at once, before the outer walk goes on.
    void sendEvent(RapidEvent* event);
    // The safe-point steps; they do nothing while a delivery runs.
    void cleanUnused();
    void addWaitListeners();
    // Destroys every list. While a delivery runs it only removes everything; the lists then go
    // at the next safe point.
    void clear();

    // Whether the bus keeps a list for `name`: from the first registration until the safe point
    // after its last listener was removed.
    bool isListenedTo(const std::string& name) const {
        return _active.contains(name) || _waiting.contains(name);
    }

    // Sees every event as it is sent, before its listeners, nested sends included (event logs,
    // tools). Empty: none. Returns the previous observer.
    using SendObserver = std::function<void(const RapidEvent& event)>;
    SendObserver setSendObserver(SendObserver observer);

private:
    using Table = std::unordered_map<std::string, std::unique_ptr<RapidEventListenersVector>>;

    // Lists were dropped or listeners removed under `name`: the next safe point looks at it.
    void markForCleaning(const std::string& name);

    int _depth = 0;
    Table _active;
    Table _waiting;
    // The safe points only visit the lists named here, so that the cost of a send is that of
    // its own listeners however many names the game has used.
    std::vector<std::string> _toClean;
    // The names each owner listens to, so that removing an owner (a node leaving the scene)
    // visits only its own lists.
    std::unordered_map<const void*, std::vector<std::string>> _namesOfOwner;
    SendObserver _sendObserver;
};

// Sends an event named `name` without data.
void sendEventByName(const std::string& name);

// Registers `callback` for `name` on behalf of `node`, and makes the node's exit callback remove
// every listener of the node. That replaces any exit callback the node had.
RapidEventListener* addListenerOnNode(const std::string& name, engine::Node* node,
                                      RapidEventListener::Callback callback);

// The same for a callable that does not look at the event.
template <std::invocable Callable>
RapidEventListener* addListenerOnNode(const std::string& name, engine::Node* node, Callable callable) {
    return addListenerOnNode(
        name, node,
        RapidEventListener::Callback([callable = std::move(callable)](RapidEvent*) mutable { callable(); }));
}

// The game's one RapidEventManager, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline RapidEventManager& eventBus() { return *RapidEventManager::getInstance(); }

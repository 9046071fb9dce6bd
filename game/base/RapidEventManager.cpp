/*
 * Routes named events to their listeners through two tables of lists. Registrations collect in
 * `_waiting`, and deliveries walk only `_active`. An outermost send is the safe point: it first
 * drops what was marked removed, then merges the waiting lists, and only then delivers. While
 * `_depth` is above 0 the `_active` table keeps its entries, so removals there only set flags and
 * queue the name in `_toClean`.
 */
#include "game/base/RapidEventManager.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/scene/Node.h"
#include "game/base/DeliveryDepth.h"
#include "game/base/GameObjects.h"

namespace {

using ListPtr = std::unique_ptr<RapidEventListenersVector>;

// Lists are taken out of their table before they die: releasing a listener can run destructors
// (of a node a callback held) that call back into the bus, and they must find the tables whole.
template <typename Table, typename Predicate>
std::vector<ListPtr> extractIf(Table& table, Predicate shouldExtract) {
    std::vector<ListPtr> extracted;
    for (auto it = table.begin(); it != table.end();) {
        if (shouldExtract(*it->second)) {
            // The list is moved out before its entry is erased, so the erase destroys only an
            // empty pointer and no listener is released inside the loop.
            extracted.push_back(std::move(it->second));
            it = table.erase(it);
        } else {
            ++it;
        }
    }
    return extracted;
}

template <typename Table>
std::vector<ListPtr> extractAll(Table& table) {
    return extractIf(table, [](const RapidEventListenersVector&) { return true; });
}

RapidEventManager* s_instance = nullptr;

}  // namespace

RapidEventManager* RapidEventManager::getInstance() {
    return GameObjects::instance(s_instance, "RapidEventManager",
                                 [] { return std::make_unique<RapidEventManager>(); });
}

RapidEventManager::~RapidEventManager() { clear(); }

void RapidEventManager::addEventListener(const std::string& name, RapidEventListener* listener) {
    if (listener == nullptr) return;
    ListPtr& list = _waiting[name];
    if (!list) list = std::make_unique<RapidEventListenersVector>();
    list->pushBack(listener);
    std::vector<std::string>& names = _namesOfOwner[listener->owner];
    // A name is noted once per owner: two listeners of one node for the same event leave one
    // entry, and removal by owner visits that list once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void RapidEventManager::removeEventListener(RapidEventListener* listener) {
    // The flag alone stops the calls, since a walk skips marked listeners; the next outermost send
    // of the name releases it.
    if (listener != nullptr) listener->removed = true;
}

void RapidEventManager::markForCleaning(const std::string& name) { _toClean.push_back(name); }

void RapidEventManager::removeAllEventListenersByOwner(const void* owner) {
    const auto owned = _namesOfOwner.find(owner);
    if (owned == _namesOfOwner.end()) return;
    // The names are moved out and the entry erased before any listener is released, because a
    // callback's destructor may register or remove listeners and so change this map.
    const std::vector<std::string> names = std::move(owned->second);
    _namesOfOwner.erase(owned);
    std::vector<ListPtr> emptied;
    for (const std::string& name : names) {
        // Either lookup may miss: removal by tag leaves the owner's names as they are, so a name
        // here can outlive its lists.
        if (auto it = _active.find(name); it != _active.end()) {
            it->second->removeAllEventListenersByOwner(owner);
            markForCleaning(name);
        }
        // Waiting lists are never walked, so their listeners can go at once.
        if (auto it = _waiting.find(name); it != _waiting.end()) {
            it->second->removeAllEventListenersByOwner(owner);
            it->second->cleanUnused();
            // Looked up again: a released listener may have reached back into the bus.
            if (it = _waiting.find(name); it != _waiting.end() && it->second->empty()) {
                emptied.push_back(std::move(it->second));
                _waiting.erase(it);
            }
        }
    }
}

void RapidEventManager::removeAllEventListenersByTag(const std::string& name) {
    if (auto it = _active.find(name); it != _active.end()) {
        it->second->removed = true;
        markForCleaning(name);
    }
    if (auto it = _waiting.find(name); it != _waiting.end()) {
        // Held until the block ends, so the listeners are released after the entry has left the
        // table.
        const ListPtr dropped = std::move(it->second);
        _waiting.erase(it);
    }
}

void RapidEventManager::removeAllEventListeners() {
    for (auto& [name, list] : _active) {
        list->removed = true;
        markForCleaning(name);
    }
    const auto dropped = extractAll(_waiting);
}

void RapidEventManager::sendEvent(RapidEvent* event) {
    if (event == nullptr) return;
    // Runs before the safe point and the lookup, so it also sees events without listeners, and a
    // listener it registers during an outermost send can still receive this event.
    if (_sendObserver) _sendObserver(*event);
    if (_depth == 0) {
        cleanUnused();
        addWaitListeners();
    }
    DeliveryDepth scope(_depth);
    // The iterator stays valid through the walk: the functions that insert into or erase from
    // `_active` back off while `_depth` is above 0, even when a callback sends again.
    const auto it = _active.find(event->name);
    if (it == _active.end() || it->second->removed) return;
    it->second->sendEvent(event);
}

RapidEventManager::SendObserver RapidEventManager::setSendObserver(SendObserver observer) {
    return std::exchange(_sendObserver, std::move(observer));
}

void RapidEventManager::cleanUnused() {
    if (_depth > 0 || _toClean.empty()) return;
    // Everything released waits until the tables are whole (see extractIf).
    std::vector<ListPtr> droppedLists;
    std::vector<engine::RefPtr<RapidEventListener>> droppedListeners;
    // The queue is swapped for an empty one, so names marked by destructors at the end of this
    // function wait for the next safe point. A name queued twice is harmless: if the first visit
    // erased its list, the second finds nothing.
    const std::vector<std::string> names = std::exchange(_toClean, {});
    for (const std::string& name : names) {
        const auto it = _active.find(name);
        if (it == _active.end()) continue;
        RapidEventListenersVector& list = *it->second;
        if (!list.removed) {
            auto removed = list.takeOutRemoved();
            droppedListeners.insert(droppedListeners.end(), std::make_move_iterator(removed.begin()),
                                    std::make_move_iterator(removed.end()));
        }
        // A name nobody listens to any more (a rock long gone) leaves the table with its list.
        if (list.removed || list.empty()) {
            droppedLists.push_back(std::move(it->second));
            _active.erase(it);
        }
    }
}

void RapidEventManager::addWaitListeners() {
    if (_depth > 0) return;
    // A list removed as a whole goes first: merged into it, new listeners would go with it.
    cleanUnused();
    if (_waiting.empty()) return;
    for (auto& [name, waitingList] : _waiting) {
        // New listeners go behind the old ones: with A and B active and C waiting, the walk
        // becomes A, B, C.
        ListPtr& active = _active[name];
        if (!active) active = std::make_unique<RapidEventListenersVector>();
        active->merge(*waitingList);
    }
    // The merge retained each listener for `_active`, so destroying the waiting lists gives up
    // only their own references.
    const auto merged = extractAll(_waiting);
}

void RapidEventManager::clear() {
    if (_depth > 0) {
        removeAllEventListeners();
        return;
    }
    // Both locals outlive the two clears below, so destructors run by the released listeners find
    // the tables already emptied.
    const auto active = extractAll(_active);
    const auto waiting = extractAll(_waiting);
    _toClean.clear();
    _namesOfOwner.clear();
}

void sendEventByName(const std::string& name) {
    auto* event = engine::makeAutoreleased<RapidEvent>();
    event->name = name;
    eventBus().sendEvent(event);
}

// With a null node no exit callback is set, so the listener stays until it is removed some other
// way. Several listeners on one node work together, because each call installs an exit callback
// that removes all of them.
RapidEventListener* addListenerOnNode(const std::string& name, engine::Node* node,
                                      RapidEventListener::Callback callback) {
    RapidEventListener* listener = RapidEventListener::create(node, std::move(callback));
    eventBus().addEventListener(name, listener);
    if (node != nullptr) {
        node->setOnExitCallback([node] { eventBus().removeAllEventListenersByOwner(node); });
    }
    return listener;
}

#include "game/base/RapidEventListenersVector.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "game/base/DeliveryDepth.h"
#include "game/base/RapidEvent.h"

namespace {

using ListenerList = std::vector<engine::RefPtr<RapidEventListener>>;

// Takes the matching listeners out, keeping the order of the rest. The caller releases them only
// once the list is whole again: a release can run destructors that reach back into the bus.
template <typename Predicate>
ListenerList takeOutIf(ListenerList& list, Predicate matches) {
    ListenerList taken;
    const auto kept = std::stable_partition(list.begin(), list.end(),
                                            [&matches](const auto& listener) { return !matches(listener); });
    taken.assign(std::make_move_iterator(kept), std::make_move_iterator(list.end()));
    list.erase(kept, list.end());
    return taken;
}

}  // namespace

RapidEventListenersVector::~RapidEventListenersVector() { clear(); }

void RapidEventListenersVector::pushBack(RapidEventListener* listener) {
    if (listener != nullptr) listeners.emplace_back(listener);
}

void RapidEventListenersVector::addEventListener(RapidEventListener* listener) {
    if (listener != nullptr) waiting.emplace_back(listener);
}

void RapidEventListenersVector::merge(const RapidEventListenersVector& other) {
    for (const auto& listener : other.listeners) pushBack(listener.get());
}

void RapidEventListenersVector::removeAllEventListenersByOwner(const void* owner) {
    for (const auto& listener : listeners) {
        if (listener->owner == owner) listener->removed = true;
    }
    const auto dropped =
        takeOutIf(waiting, [owner](const auto& listener) { return listener->owner == owner; });
}

void RapidEventListenersVector::cleanUnused() { const auto dropped = takeOutRemoved(); }

ListenerList RapidEventListenersVector::takeOutRemoved() {
    if (depth > 0) return {};
    return takeOutIf(listeners, [](const auto& listener) { return listener->removed; });
}

void RapidEventListenersVector::addWaitListeners() {
    if (depth > 0 || waiting.empty()) return;
    listeners.insert(listeners.end(), std::make_move_iterator(waiting.begin()),
                     std::make_move_iterator(waiting.end()));
    waiting.clear();
}

void RapidEventListenersVector::sendEvent(RapidEvent* event) {
    if (depth == 0) {
        cleanUnused();
        addWaitListeners();
    }
    DeliveryDepth scope(depth);
    // Listeners that arrive during the walk wait for a safe point, so the size taken here is
    // the whole walk; the bound is re-checked only in case a callback clears the list outright.
    const std::size_t count = listeners.size();
    // A list dropped during its own walk calls nothing more, like a removed listener.
    for (std::size_t i = 0; i < count && i < listeners.size() && !removed; ++i) {
        const engine::RefPtr<RapidEventListener> listener = listeners[i];
        if (listener->removed) continue;
        listener->callback(event);
    }
}

void RapidEventListenersVector::clear() {
    // Moved out first: releasing a listener can run a callback's destructor, which may reach
    // back into this list.
    auto walked = std::move(listeners);
    auto pending = std::move(waiting);
    listeners.clear();
    waiting.clear();
}

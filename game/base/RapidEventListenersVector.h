// The listeners of one event name, called in registration order. Changes made while a delivery
// walks the list wait for the list's next safe point, so a walk never sees the list change.
#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "game/base/RapidEventListener.h"

class RapidEvent;

class RapidEventListenersVector {
public:
    RapidEventListenersVector() = default;
    ~RapidEventListenersVector();
    RapidEventListenersVector(const RapidEventListenersVector&) = delete;
    RapidEventListenersVector& operator=(const RapidEventListenersVector&) = delete;

    // Retains and appends to the listeners that deliveries walk.
    void pushBack(RapidEventListener* listener);
    // Retains and appends to `waiting`, which joins the walked listeners at the next safe point.
    void addEventListener(RapidEventListener* listener);
    // pushBack of every walked listener of `other`, in order.
    void merge(const RapidEventListenersVector& other);
    // Marks the walked listeners of `owner` removed and drops its waiting ones at once.
    void removeAllEventListenersByOwner(const void* owner);
    // Releases the listeners marked removed (a no-op while a delivery walks this list).
    void cleanUnused();
    // Takes the listeners marked removed out without releasing them (nothing while a delivery
    // walks this list): the caller releases them once its own tables are whole again.
    std::vector<engine::RefPtr<RapidEventListener>> takeOutRemoved();
    // No listener, walked or waiting.
    bool empty() const { return listeners.empty() && waiting.empty(); }
    // Moves `waiting` to the end of the walked listeners (a no-op while a delivery walks this list).
    void addWaitListeners();
    void sendEvent(RapidEvent* event);
    // Releases everything on both lists.
    void clear();

    bool removed = false;
    // Deliveries through this list that are running (they nest).
    int depth = 0;
    std::vector<engine::RefPtr<RapidEventListener>> listeners;
    std::vector<engine::RefPtr<RapidEventListener>> waiting;
};

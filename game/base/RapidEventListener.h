// One registration on the event bus: a callback on behalf of an owner (usually a node).
// A removed listener is never called again; its memory lives on until its list's next safe point.
#pragma once

#include <functional>

#include "engine/core/Ref.h"

class RapidEvent;

class RapidEventListener : public engine::Ref {
public:
    using Callback = std::function<void(RapidEvent* event)>;

    // Autoreleased: whoever registers it keeps it.
    static RapidEventListener* create(const void* listenerOwner, Callback listenerCallback);

    RapidEventListener() = default;

    bool removed = false;
    // Compared only, never dereferenced; may be null.
    const void* owner = nullptr;
    Callback callback;
};

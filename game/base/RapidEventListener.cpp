/*
 * Builds an autoreleased listener from an owner pointer and a callback, which is moved in.
 */
#include "game/base/RapidEventListener.h"

#include <utility>

RapidEventListener* RapidEventListener::create(const void* listenerOwner, Callback listenerCallback) {
    auto* listener = engine::makeAutoreleased<RapidEventListener>();
    listener->owner = listenerOwner;
    listener->callback = std::move(listenerCallback);
    return listener;
}

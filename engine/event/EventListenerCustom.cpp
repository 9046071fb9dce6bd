/*
 * Builds listeners that tie a callback to one event name; the listener holds its own copy of the
 * name and the callback.
 */
#include "engine/event/EventListenerCustom.h"

#include <utility>

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    listener->autorelease();
    return listener;
}

EventListenerCustom::EventListenerCustom(std::string eventName, Callback callback)
    : EventListener(Type::Custom), _eventName(std::move(eventName)), _callback(std::move(callback)) {}

}  // namespace engine

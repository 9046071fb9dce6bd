// A named event with an untyped payload, for modules that talk to each other through the dispatcher.
#pragma once

#include <string>
#include <utility>

#include "engine/event/Event.h"

namespace engine {

class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName, void* userData = nullptr)
        : Event(Type::Custom), _eventName(std::move(eventName)), _userData(userData) {}

    const std::string& getEventName() const { return _eventName; }
    // Owned by the sender and valid only during delivery; the dispatcher never touches it.
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData;
};

}  // namespace engine

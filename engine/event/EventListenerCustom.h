// A listener for custom events of one name.
#pragma once

#include <functional>
#include <string>

#include "engine/event/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    // Autoreleased; registering it with the dispatcher keeps it.
    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return _eventName; }
    bool checkAvailable() const override { return static_cast<bool>(_callback); }

protected:
    // For listeners of a module's own events that wrap the payload before calling their owner.
    EventListenerCustom(std::string eventName, Callback callback);

private:
    friend class EventDispatcher;

    std::string _eventName;
    Callback _callback;
};

}  // namespace engine

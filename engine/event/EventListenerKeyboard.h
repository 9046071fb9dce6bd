// A listener for keys going down and up.
#pragma once

#include <functional>

#include "engine/event/EventListener.h"
#include "engine/event/KeyCode.h"

namespace engine {

class Event;

class EventListenerKeyboard : public EventListener {
public:
    // Autoreleased; registering it with the dispatcher keeps it.
    static EventListenerKeyboard* create();

    // Either may stay empty. Calling event->stopPropagation() keeps the key from listeners behind.
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

private:
    EventListenerKeyboard();
};

}  // namespace engine

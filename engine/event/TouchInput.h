// Turns a host's raw pointer and key input into touch and keyboard events. Every host (headless,
// desktop, web) feeds it, so that touches behave the same everywhere.
#pragma once

#include <cstddef>
#include <map>

#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/event/EventTouch.h"
#include "engine/event/KeyCode.h"
#include "engine/event/Touch.h"

namespace engine {

class EventDispatcher;

class TouchInput {
public:
    // Delivers to the director's dispatcher of the moment (it changes when the director resets).
    TouchInput() = default;
    // Delivers to `dispatcher`, which must outlive this object.
    explicit TouchInput(EventDispatcher& dispatcher) : _dispatcher(&dispatcher) {}
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // Points are in design coordinates (y up); hosts convert from window pixels first
    // (Director::convertToGL). Ids are the host's finger numbers.
    // A began for an id that is already down cancels the old touch first (the host lost its end).
    void began(int id, const Vec2& point);
    // Unknown ids (a touch that never began, or already ended) are ignored with a log line.
    void moved(int id, const Vec2& point);
    void ended(int id, const Vec2& point);
    void cancelled(int id, const Vec2& point);
    // Cancels every touch that is down, where it is (the app lost focus, the scene is going).
    void cancelAll();

    // Keys go to the same dispatcher as the touches.
    void dispatchKey(KeyCode keyCode, bool pressed);

    std::size_t getActiveTouchCount() const { return _touches.size(); }
    // The touch that is down under `id`, or null.
    Touch* findTouch(int id) const;

private:
    EventDispatcher& dispatcher() const;
    void dispatch(EventTouch::Phase phase, Touch* touch);
    // Moves the touch to `point`, forgets it when it finishes, and dispatches the phase.
    void update(EventTouch::Phase phase, int id, const Vec2& point, const char* operation);

    EventDispatcher* _dispatcher = nullptr;
    std::map<int, RefPtr<Touch>> _touches;
};

// A key going down (pressed) or up, delivered to `dispatcher` or to the director's one.
void dispatchKey(EventDispatcher& dispatcher, KeyCode keyCode, bool pressed);
void dispatchKey(KeyCode keyCode, bool pressed);

}  // namespace engine

/*
 * Keeps one Touch for each id that is down and turns raw input into events for the dispatcher. A
 * began stores a new touch; moved, ended and cancelled go through update(), which finds the touch,
 * moves it and dispatches the phase. The map is brought up to date before listeners run, because
 * they may call back into this object.
 */
#include "engine/event/TouchInput.h"

#include <utility>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"

namespace engine {

// Without a dispatcher of its own the object asks the director at each call, so a replaced
// dispatcher is picked up.
EventDispatcher& TouchInput::dispatcher() const {
    return _dispatcher ? *_dispatcher : *Director::getInstance()->getEventDispatcher();
}

void TouchInput::dispatch(EventTouch::Phase phase, Touch* touch) {
    EventTouch event(phase, touch);
    dispatcher().dispatchEvent(event);
}

Touch* TouchInput::findTouch(int id) const {
    auto found = _touches.find(id);
    return found == _touches.end() ? nullptr : found->second.get();
}

void TouchInput::began(int id, const Vec2& point) {
    if (auto found = _touches.find(id); found != _touches.end()) {
        logWarning("TouchInput::began: touch %d is already down; cancelling it before the new one", id);
        update(EventTouch::Phase::Cancelled, id, found->second->getLocation(), "began");
    }
    RefPtr<Touch> touch(Touch::create(id, point));
    // Stored before the dispatch, so a listener that calls findTouch() or cancelAll() already sees
    // the new touch.
    _touches[id] = touch;
    dispatch(EventTouch::Phase::Began, touch.get());
}

void TouchInput::moved(int id, const Vec2& point) { update(EventTouch::Phase::Moved, id, point, "moved"); }

void TouchInput::ended(int id, const Vec2& point) { update(EventTouch::Phase::Ended, id, point, "ended"); }

void TouchInput::cancelled(int id, const Vec2& point) {
    update(EventTouch::Phase::Cancelled, id, point, "cancelled");
}

void TouchInput::update(EventTouch::Phase phase, int id, const Vec2& point, const char* operation) {
    auto found = _touches.find(id);
    if (found == _touches.end()) {
        logWarning("TouchInput::%s: no touch %d is down; ignored", operation, id);
        return;
    }
    // Our own reference: listeners may feed input back in (cancelAll) while the touch is delivered.
    RefPtr<Touch> touch = found->second;
    // A finishing touch leaves the map before delivery, so a cancelAll() from a listener does not
    // cancel it a second time.
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) _touches.erase(found);
    touch->moveTo(point);
    dispatch(phase, touch.get());
}

void TouchInput::cancelAll() {
    std::map<int, RefPtr<Touch>> down;
    // Emptying the map first lets listeners begin new touches during the loop without changing
    // what is being walked.
    down.swap(_touches);
    for (const auto& [id, touch] : down) dispatch(EventTouch::Phase::Cancelled, touch.get());
}

void TouchInput::dispatchKey(KeyCode keyCode, bool pressed) {
    // Qualified because the member of the same name hides the free functions.
    engine::dispatchKey(dispatcher(), keyCode, pressed);
}

void dispatchKey(EventDispatcher& dispatcher, KeyCode keyCode, bool pressed) {
    EventKeyboard event(keyCode, pressed);
    dispatcher.dispatchEvent(event);
}

void dispatchKey(KeyCode keyCode, bool pressed) {
    dispatchKey(*Director::getInstance()->getEventDispatcher(), keyCode, pressed);
}

}  // namespace engine

/*
 * Keeps the list of touches a listener has claimed, holding a reference to each until the claim is
 * released or the listener is unregistered.
 */
#include "engine/event/EventListenerTouchOneByOne.h"

#include <algorithm>

#include "engine/event/Touch.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::any_of(_claimedTouches.begin(), _claimedTouches.end(),
                       [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

// Claiming a touch twice keeps one entry. Touches are matched by object, not by id.
void EventListenerTouchOneByOne::claim(Touch* touch) {
    if (!hasClaimed(touch)) _claimedTouches.emplace_back(touch);
}

// Does nothing when the touch was not claimed.
void EventListenerTouchOneByOne::releaseClaim(const Touch* touch) {
    std::erase_if(_claimedTouches, [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

}  // namespace engine

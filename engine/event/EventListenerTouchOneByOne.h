// A touch listener that sees touches one at a time and claims the ones it wants.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

namespace engine {

class Event;

class EventListenerTouchOneByOne : public EventListener {
public:
    // Autoreleased; registering it with the dispatcher keeps it.
    static EventListenerTouchOneByOne* create();

    // Returning true claims the touch: its moved, ended and cancelled phases then come here.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch hides it from every listener behind it (off by default).
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    // The touches claimed and not yet ended or cancelled.
    const std::vector<RefPtr<Touch>>& getClaimedTouches() const { return _claimedTouches; }
    bool hasClaimed(const Touch* touch) const;

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

private:
    friend class EventDispatcher;

    EventListenerTouchOneByOne();

    void claim(Touch* touch);
    void releaseClaim(const Touch* touch);
    void onUnregistered() override { _claimedTouches.clear(); }

    bool _swallowTouches = false;
    std::vector<RefPtr<Touch>> _claimedTouches;
};

}  // namespace engine

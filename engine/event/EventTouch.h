// A touch event: one phase of one or more touches.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/event/Event.h"
#include "engine/event/Touch.h"

namespace engine {

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    EventTouch(Phase phase, std::vector<RefPtr<Touch>> touches)
        : Event(Type::Touch), _phase(phase), _touches(std::move(touches)) {}
    EventTouch(Phase phase, Touch* touch)
        : EventTouch(phase, std::vector<RefPtr<Touch>>{RefPtr<Touch>(touch)}) {}

    Phase getPhase() const { return _phase; }
    // The event keeps its touches alive for the length of the dispatch.
    const std::vector<RefPtr<Touch>>& getTouches() const { return _touches; }

private:
    Phase _phase;
    std::vector<RefPtr<Touch>> _touches;
};

}  // namespace engine

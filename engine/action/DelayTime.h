// An action that only lets time pass (the usual first step of a delayed sequence).
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}

    DelayTime* clone() const override;
    // A delay of the same length.
    DelayTime* reverse() const override;
};

}  // namespace engine

// Runs an interval action faster or slower than the frame clock.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Speed : public Action {
public:
    // Null action: logs and returns null. A negative speed counts as 0 (the action holds still).
    static Speed* create(ActionInterval* action, float speed);
    Speed(ActionInterval* action, float speed);

    Speed* clone() const override;
    // The reversed inner action at the same speed.
    Speed* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _inner->isDone(); }

    float getSpeed() const { return _speed; }
    void setSpeed(float speed);
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
    float _speed = 1.0f;
};

}  // namespace engine

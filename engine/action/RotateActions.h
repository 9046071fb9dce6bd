// Rotating a node, in degrees clockwise: to an angle (the short way round) or by an angle.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/detail/RelativeTrack.h"

namespace engine {

// Turns to `degrees` the short way round (never more than half a turn) and ends exactly there.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo(float duration, float degrees) : ActionInterval(duration), _end(degrees) {}

    RotateTo* clone() const override;
    // No meaningful reverse: logs once and returns a clone.
    RotateTo* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _start = 0.0f;
    float _turn = 0.0f;
    float _end;
};

// Turns by `degrees`; relative like MoveBy, so it adds up with other rotations.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy(float duration, float degrees) : ActionInterval(duration), _angle(degrees) {}

    RotateBy* clone() const override;
    // A turn by -degrees.
    RotateBy* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _angle;
    detail::RelativeTrack<float> _track;
};

}  // namespace engine

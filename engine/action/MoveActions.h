// Moving a node: by an offset (relative, adds up with other moves) or to a point (absolute).
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/detail/RelativeTrack.h"
#include "engine/core/Vec2.h"

namespace engine {

// Moves by `delta` over the duration. Each step adds only its own share, so two MoveBy on one
// node (or a MoveBy and direct position changes) add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), _delta(delta) {}

    MoveBy* clone() const override;
    // A move by -delta.
    MoveBy* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Vec2& getDelta() const { return _delta; }

private:
    Vec2 _delta;
    detail::RelativeTrack<Vec2> _track;
};

// Moves from wherever the node is at the start to `end` in a straight line, and ends exactly there.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& end);
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), _end(end) {}

    MoveTo* clone() const override;
    // No meaningful reverse: logs once and returns a clone.
    MoveTo* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Vec2& getEnd() const { return _end; }

private:
    Vec2 _start;
    Vec2 _end;
};

}  // namespace engine

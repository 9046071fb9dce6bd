// Moving a node along a cubic Bézier curve: by offsets (relative) or through points (absolute).
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/detail/RelativeTrack.h"
#include "engine/core/Vec2.h"

namespace engine {

// The curve leaves towards controlPoint1, arrives from controlPoint2 and ends at endPosition.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The points are offsets from the node's position at the start. Relative like MoveBy: each step
// adds only its own share, so it adds up with other moves.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), _config(config) {}

    BezierBy* clone() const override;
    // The same curve travelled backwards, ending where this one starts.
    BezierBy* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

    const BezierConfig& getConfig() const { return _config; }

private:
    BezierConfig _config;
    detail::RelativeTrack<Vec2> _track;
};

// The points are positions in the parent's space; the curve starts where the node is at the start
// and ends exactly at endPosition.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), _config(config) {}

    BezierTo* clone() const override;
    // No meaningful reverse: logs once and returns a clone.
    BezierTo* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

    const BezierConfig& getConfig() const { return _config; }

private:
    BezierConfig _config;
    Vec2 _start;
};

}  // namespace engine

// One finger (or mouse button) on the screen, from touch-down to touch-up.
// Locations are in design coordinates, y up: the coordinates of the running scene.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace engine {

class Touch : public Ref {
public:
    // A touch that starts at `location` (start, previous and current location all equal it); autoreleased.
    static Touch* create(int id, const Vec2& location);

    // The host's identifier of the finger; unique among the touches down at one time.
    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    // Where the touch was before its last move (its start until it moves).
    const Vec2& getPreviousLocation() const { return _previousLocation; }
    const Vec2& getStartLocation() const { return _startLocation; }
    // The last move: location minus previous location.
    Vec2 getDelta() const { return _location - _previousLocation; }

    // The finger is now at `location`; the current location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    Touch(int id, const Vec2& location);

    int _id;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
};

}  // namespace engine

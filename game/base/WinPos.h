// Points on screen given as fractions of the window, optionally moved by a fixed offset, so
// that layouts follow the design height of any phone.
#pragma once

#include "engine/core/Vec2.h"

// Window size = the director's window size in points; origin bottom left, y up.
class WinPos {
public:
    WinPos() = delete;

    static engine::Vec2 center();
    // (ax × width, ay × height).
    static engine::Vec2 byAnchor(float ax, float ay);
    // byAnchor(ax, ay) + (dx, dy).
    static engine::Vec2 byOffSet(float ax, float ay, float dx, float dy);
};

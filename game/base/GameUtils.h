// Small game-wide helpers: a floating notice over the running scene, and the colour strings of
// the configuration files ("r,g,b" and "r,g,b,a").
#pragma once

#include <string>

#include "engine/core/Color.h"

class GameUtils {
public:
    GameUtils() = delete;

    // A notice in the system font at size 32 in the middle of the running scene, above
    // everything; it floats 50 points up while fading to half opacity over 2 seconds and then
    // goes away. Nothing without a running scene.
    static void simpleTip(const std::string& text);

    // Decimal components separated by single commas, each cut to its low 8 bits (300 → 44,
    // −1 → 255). Reading ends at the first component that is not a number; it and every
    // later one are 0, after a log line.
    static engine::Color3B RGBStringToColor(const std::string& text);
    static engine::Color4B RGBAStringToColor(const std::string& text);
};

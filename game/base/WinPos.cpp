/*
 * Scales the given fractions by the director's window size, read anew on each call: on a 960 × 640
 * window center() gives (480, 320).
 */
#include "game/base/WinPos.h"

#include "engine/base/Director.h"

engine::Vec2 WinPos::center() { return byAnchor(0.5f, 0.5f); }

engine::Vec2 WinPos::byAnchor(float ax, float ay) {
    const engine::Size& size = engine::Director::getInstance()->getWinSize();
    return {ax * size.width, ay * size.height};
}

engine::Vec2 WinPos::byOffSet(float ax, float ay, float dx, float dy) {
    return byAnchor(ax, ay) + engine::Vec2(dx, dy);
}

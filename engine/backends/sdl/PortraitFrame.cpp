/*
 * Fits an upright frame into a window with plain arithmetic on sizes. portraitAspectFor picks the
 * shape, placeFrame the rectangle, and firstWindowSize reuses that rectangle's size.
 */
#include "engine/backends/sdl/PortraitFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kFallbackAspect = 16.0f / 9.0f;

}  // namespace

float portraitAspectFor(int windowWidth, int windowHeight, const AspectRange& range) {
    if (windowWidth <= 0 || windowHeight <= 0) return kFallbackAspect;
    const float aspect = static_cast<float>(windowHeight) / static_cast<float>(windowWidth);
    return std::clamp(aspect, range.narrowest, range.tallest);
}

FramePlacement placeFrame(int windowWidth, int windowHeight, float aspect) {
    // Written as a negation so that a NaN aspect is refused too.
    if (windowWidth <= 0 || windowHeight <= 0 || !(aspect > 0.0f)) return {};
    int width = windowWidth;
    int height = static_cast<int>(std::lround(static_cast<float>(width) * aspect));
    // The full width is tried first. For 1920x1080 at aspect 1.5 it would need a height of 2880,
    // so the height becomes 1080, the width 720 and x 600.
    if (height > windowHeight) {
        height = windowHeight;
        width = std::min(windowWidth, static_cast<int>(std::lround(static_cast<float>(height) / aspect)));
    }
    width = std::max(1, width);
    height = std::max(1, height);
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

WindowSize firstWindowSize(int usableWidth, int usableHeight, float aspect) {
    if (usableWidth <= 0 || usableHeight <= 0 || !(aspect > 0.0f)) return {};
    const FramePlacement fitted = placeFrame(usableWidth, usableHeight, aspect);
    return {fitted.width, fitted.height};
}

}  // namespace engine

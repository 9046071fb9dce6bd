// Where a phone's upright screen sits in a desktop window of any shape: the frame keeps one
// aspect ratio, as large as the window allows, centred, with margins left and right (a wide
// window) or above and below (a tall one).
#pragma once

namespace engine {

// Height over width of the frames a phone held upright has, from 2:3 to 19.5:9.
struct AspectRange {
    float narrowest = 1.5f;
    float tallest = 19.5f / 9.0f;
};

// Pixels, origin at the window's top-left corner.
struct FramePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FramePlacement&) const = default;
    bool contains(float px, float py) const {
        return px >= static_cast<float>(x) && py >= static_cast<float>(y) &&
               px < static_cast<float>(x + width) && py < static_cast<float>(y + height);
    }
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The frame's aspect for a window of this size: the window's own when a phone could have it,
// else the nearest one a phone has. A window without area gets a 16:9 frame.
float portraitAspectFor(int windowWidth, int windowHeight, const AspectRange& range = {});

// The largest frame of `aspect` (height over width) inside the window, centred.
FramePlacement placeFrame(int windowWidth, int windowHeight, float aspect);

// The first window: as tall as the screen's usable area, as wide as `aspect` wants, narrowed
// (and shortened to keep the shape) when the screen is narrower than that.
WindowSize firstWindowSize(int usableWidth, int usableHeight, float aspect);

}  // namespace engine

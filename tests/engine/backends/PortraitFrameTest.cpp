// The upright phone screen inside a desktop window of any shape.
#include <gtest/gtest.h>

#include "engine/backends/sdl/PortraitFrame.h"

namespace engine {
namespace {

constexpr float kPhone = 16.0f / 9.0f;

TEST(PortraitFrame, KeepsItsShapeCentredInEveryWindow) {
    struct Case {
        const char* name;
        int width, height;
        FramePlacement expected;
    };
    const Case cases[] = {
        {"the phone's own shape fills the window", 720, 1280, {0, 0, 720, 1280}},
        {"landscape: margins left and right", 1280, 720, {437, 0, 405, 720}},
        {"square: margins left and right", 800, 800, {175, 0, 450, 800}},
        {"taller than a phone: margins above and below", 400, 1000, {0, 144, 400, 711}},
        {"one pixel too wide is not a reason to move", 721, 1280, {0, 0, 720, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FramePlacement frame = placeFrame(c.width, c.height, kPhone);
        EXPECT_EQ(frame, c.expected);
        EXPECT_LE(frame.x + frame.width, c.width);
        EXPECT_LE(frame.y + frame.height, c.height);
    }
}

TEST(PortraitFrame, AWindowWithoutAreaHasNoFrame) {
    EXPECT_EQ(placeFrame(0, 720, kPhone), FramePlacement{});
    EXPECT_EQ(placeFrame(405, -1, kPhone), FramePlacement{});
    EXPECT_EQ(placeFrame(405, 720, 0.0f), FramePlacement{});
    // A sliver still gets a frame of one pixel, never one of none that would divide by zero.
    const FramePlacement sliver = placeFrame(1, 1, kPhone);
    EXPECT_GE(sliver.width, 1);
    EXPECT_GE(sliver.height, 1);
}

TEST(PortraitFrame, TheShapeIsTheWindowsWhenAPhoneCouldHaveIt) {
    const AspectRange phones;
    EXPECT_FLOAT_EQ(portraitAspectFor(405, 720), 720.0f / 405.0f);
    EXPECT_FLOAT_EQ(portraitAspectFor(1080, 2160), 2.0f);
    // Landscape and square windows get the squattest phone, very tall ones the tallest.
    EXPECT_FLOAT_EQ(portraitAspectFor(1280, 720), phones.narrowest);
    EXPECT_FLOAT_EQ(portraitAspectFor(800, 800), phones.narrowest);
    EXPECT_FLOAT_EQ(portraitAspectFor(300, 1200), phones.tallest);
    EXPECT_FLOAT_EQ(portraitAspectFor(0, 0), kPhone);
}

TEST(PortraitFrame, TheFirstWindowFitsTheUsableScreen) {
    // A 600-point-high laptop screen: the whole window, buttons at its top included, fits.
    EXPECT_EQ(firstWindowSize(1366, 600, kPhone), (WindowSize{338, 600}));
    EXPECT_EQ(firstWindowSize(1920, 1040, kPhone), (WindowSize{585, 1040}));
    // A screen narrower than the phone's shape at full height: narrowed, the shape kept.
    EXPECT_EQ(firstWindowSize(300, 1000, kPhone), (WindowSize{300, 533}));
    EXPECT_EQ(firstWindowSize(0, 1000, kPhone), WindowSize{});
}

}  // namespace
}  // namespace engine

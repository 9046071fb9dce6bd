/*
 * Draws pictures pixel by pixel into a canvas held in memory and compares the result, then checks
 * how the canvas is turned into textures for sprites. Whether a source pixel is written depends on
 * comparing its alpha with the one already on the canvas; the colour mode decides whether its
 * colour comes along. Drawing marks the canvas dirty, and asking for a sprite builds a texture if
 * one is needed, so the order of drawing and asking decides which picture a sprite shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/nodes/CombineSprite.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using engine::Color4B;
using engine::RefPtr;

// The alpha of 1 is chosen to fit quad(): its alphas 0, 1, 2 and 255 lie below, at, just above and
// far above it.
constexpr Color4B kFill{10, 20, 30, 1};

// Takes whole pixel counts and wraps the new canvas in a reference, so that it lives as long as
// the test needs it.
RefPtr<CombineSprite> canvas(int width, int height, CombineAlphaMode alpha, CombineColorMode color,
                             Color4B fill = kFill) {
    return RefPtr<CombineSprite>(
        CombineSprite::create({static_cast<float>(width), static_cast<float>(height)}, fill, alpha, color));
}

// A 2 x 2 picture, top row first: alphas 0, 1 / 2, 255, each pixel with its own colour.
engine::Image quad() {
    engine::Image image(2, 2);
    image.setPixel(0, 0, {100, 0, 0, 0});
    image.setPixel(1, 0, {0, 100, 0, 1});
    image.setPixel(0, 1, {0, 0, 100, 2});
    image.setPixel(1, 1, {50, 60, 70, 255});
    return image;
}

// Row-major, top row first, as the canvas stores them.
std::vector<Color4B> pixelsOf(const CombineSprite& sprite) {
    std::vector<Color4B> pixels;
    // Rows on the outside, so the pixel at (x, y) ends up at index y * width + x, matching the way
    // the expected lists are written.
    for (int y = 0; y < sprite.getCanvasHeight(); ++y) {
        for (int x = 0; x < sprite.getCanvasWidth(); ++x) pixels.push_back(sprite.getPixel(x, y));
    }
    return pixels;
}

TEST(CombineSpriteTest, ACanvasIsItsSizeInWholePixelsFilledWithTheColour) {
    engine::HeadlessHost host;
    // The size is cut and not rounded: 10.9 x 5.2 gives 10 x 5, so 50 pixels of four bytes each. A
    // new canvas is dirty and has no texture, as one is made when a sprite is first asked for.
    RefPtr<CombineSprite> sprite(
        CombineSprite::create({10.9f, 5.2f}, {1, 2, 3, 4}, CombineAlphaMode::Min, CombineColorMode::All));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getCanvasWidth(), 10);
    EXPECT_EQ(sprite->getCanvasHeight(), 5);
    EXPECT_EQ(sprite->getPixels().size(), 10u * 5u * 4u);
    EXPECT_EQ(pixelsOf(*sprite), std::vector<Color4B>(50, Color4B(1, 2, 3, 4)));
    EXPECT_EQ(sprite->getFillColor(), Color4B(1, 2, 3, 4));
    EXPECT_EQ(sprite->getAlphaMode(), CombineAlphaMode::Min);
    EXPECT_EQ(sprite->getColorMode(), CombineColorMode::All);
    EXPECT_TRUE(sprite->isDirty());
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

// The comparison is strict in both modes: the source pixel of alpha 1 equals the fill and never
// gets in. Max writes where the source alpha is higher, Min where it is lower. With AlphaOnly the
// winning pixel changes the alpha and leaves the fill's colour, so {0, 0, 100, 2} becomes {10, 20,
// 30, 2}.
TEST(CombineSpriteTest, ModesDecideWhichPixelsWinAndWhatTheyWrite) {
    engine::HeadlessHost host;
    const Color4B kept = kFill;
    struct Case {
        const char* name;
        CombineAlphaMode alpha;
        CombineColorMode color;
        std::vector<Color4B> result;  // the 2 x 2 canvas, top row first
    };
    const std::vector<Case> cases = {
        // Over alpha 1, Max lets every source pixel of alpha 2 or more through.
        {"max, whole pixels",
         CombineAlphaMode::Max,
         CombineColorMode::All,
         {kept, kept, {0, 0, 100, 2}, {50, 60, 70, 255}}},
        {"max, alpha only",
         CombineAlphaMode::Max,
         CombineColorMode::AlphaOnly,
         {kept, kept, {10, 20, 30, 2}, {10, 20, 30, 255}}},
        {"min, whole pixels",
         CombineAlphaMode::Min,
         CombineColorMode::All,
         {{100, 0, 0, 0}, kept, kept, kept}},
        {"min, alpha only",
         CombineAlphaMode::Min,
         CombineColorMode::AlphaOnly,
         {{10, 20, 30, 0}, kept, kept, kept}},
        {"an unknown colour mode copies everything",
         CombineAlphaMode::Max,
         static_cast<CombineColorMode>(7),
         {kept, kept, {0, 0, 100, 2}, {50, 60, 70, 255}}},
        {"an unknown alpha mode writes nothing",
         static_cast<CombineAlphaMode>(2),
         CombineColorMode::All,
         {kept, kept, kept, kept}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case needs a fresh canvas, because what one picture writes changes the alphas that
        // the next one is compared with.
        auto sprite = canvas(2, 2, testCase.alpha, testCase.color);
        sprite->appendImage(quad(), {0, 0}, {0, 0}, false, false);
        EXPECT_EQ(pixelsOf(*sprite), testCase.result);
    }
}

TEST(CombineSpriteTest, PicturesLandWhereAnchorAndPositionSayMirroredAsAsked) {
    engine::HeadlessHost host;
    // An empty canvas under opaque pixels with Max lets every source pixel win, so the results
    // show placement alone.
    const Color4B o{0, 0, 0, 0};
    const Color4B a{100, 0, 0, 255}, b{0, 100, 0, 255}, c{0, 0, 100, 255}, d{50, 60, 70, 255};
    engine::Image image(2, 2);
    image.setPixel(0, 0, a);
    image.setPixel(1, 0, b);
    image.setPixel(0, 1, c);
    image.setPixel(1, 1, d);
    struct Case {
        const char* name;
        engine::Vec2 position;
        engine::Vec2 anchor;
        bool flipX;
        bool flipY;
        std::vector<Color4B> result;  // the 3 x 3 canvas, top row first
    };
    // The picture's lower left corner is the position minus anchor times size. For the centred
    // case that is 2 - 0.5 * 2 = 1 on both axes, so it covers columns 1 and 2 and the upper two
    // rows. At (-1, -1) just the picture's top right pixel, b, remains, in the canvas's bottom
    // left corner.
    const std::vector<Case> cases = {
        // y grows upward in canvas points: the bottom-left corner at (0, 0) is the lowest rows.
        {"bottom left", {0, 0}, {0, 0}, false, false, {o, o, o, a, b, o, c, d, o}},
        {"top right by its centre", {2, 2}, {0.5f, 0.5f}, false, false, {o, a, b, o, c, d, o, o, o}},
        {"top left by its top left", {0, 3}, {0, 1}, false, false, {a, b, o, c, d, o, o, o, o}},
        {"mirrored across", {0, 0}, {0, 0}, true, false, {o, o, o, b, a, o, d, c, o}},
        {"mirrored upside down", {0, 0}, {0, 0}, false, true, {o, o, o, c, d, o, a, b, o}},
        {"both", {0, 0}, {0, 0}, true, true, {o, o, o, d, c, o, b, a, o}},
        // Pixels off the canvas are skipped, the rest still land.
        {"half off the left and bottom", {-1, -1}, {0, 0}, false, false, {o, o, o, o, o, o, b, o, o}},
        {"half off the right and top", {2, 2}, {0, 0}, false, false, {o, o, c, o, o, o, o, o, o}},
        {"wholly off the canvas", {10, -10}, {0, 0}, false, false, {o, o, o, o, o, o, o, o, o}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto sprite = canvas(3, 3, CombineAlphaMode::Max, CombineColorMode::All, o);
        sprite->appendImage(image, testCase.position, testCase.anchor, testCase.flipX, testCase.flipY);
        EXPECT_EQ(pixelsOf(*sprite), testCase.result);
    }
}

TEST(CombineSpriteTest, ABrokenPictureIsRefusedWithAMessage) {
    engine::HeadlessHost host;
    auto sprite = canvas(2, 2, CombineAlphaMode::Max, CombineColorMode::All);
    engine::Image broken(2, 2, {1, 1, 1, 255});
    // The pixel store no longer matches the 2 x 2 size. Such a picture must be refused as a whole,
    // before any pixel is read or written.
    broken.pixels.resize(5);
    data_test::LogCapture log;
    sprite->appendImage(broken, {0, 0}, {0, 0}, false, false);
    // A default-made image is refused in the same way, which accounts for the second message.
    sprite->appendImage(engine::Image(), {0, 0}, {0, 0}, false, false);
    EXPECT_EQ(pixelsOf(*sprite), std::vector<Color4B>(4, kFill));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(CombineSpriteTest, SpritesShowTheCanvasAndKeepTheTextureTheyWereMadeWith) {
    engine::HeadlessHost host;
    auto sprite = canvas(2, 2, CombineAlphaMode::Max, CombineColorMode::All);
    sprite->appendImage(quad(), {0, 0}, {0, 0}, false, false);

    // Asking for a sprite builds the texture from the canvas and clears the dirty flag. The
    // reference keeps the sprite for the comparison further down.
    RefPtr<engine::Sprite> first(sprite->getSprite());
    engine::Texture2D* texture = sprite->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(sprite->isDirty());
    EXPECT_EQ(first->getTexture(), texture);
    EXPECT_EQ(first->getContentSize(), engine::Size(2, 2));
    // The colours are handed over as drawn, not multiplied by alpha, so the texture's pixels equal
    // the canvas's.
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixel(1, 1), Color4B(50, 60, 70, 255));
    EXPECT_EQ(texture->getPixel(0, 0), kFill);

    // Clean: the same texture again.
    RefPtr<engine::Sprite> second(sprite->getSprite());
    EXPECT_EQ(second->getTexture(), texture);

    // Drawing again makes a new texture for new sprites; the old sprite keeps the old one.
    engine::Image dot(1, 1, {9, 9, 9, 200});
    // Positions count upward, so y = 1 on a canvas two high is the top row, which is pixel (0, 0)
    // when read back. Its alpha of 200 beats the fill's 1, so the dot is written.
    sprite->appendImage(dot, {0, 1}, {0, 0}, false, false);
    EXPECT_TRUE(sprite->isDirty());
    RefPtr<engine::Sprite> third(sprite->getSprite());
    EXPECT_NE(third->getTexture(), texture);
    EXPECT_EQ(third->getTexture()->getPixel(0, 0), Color4B(9, 9, 9, 200));
    // The first texture is replaced, not repainted; a sprite handed out earlier keeps its picture
    // whatever is drawn later.
    EXPECT_EQ(first->getTexture(), texture);
    EXPECT_EQ(texture->getPixel(0, 0), kFill);
}

TEST(CombineSpriteTest, TheCanvasHoldsItsTextureByReference) {
    engine::HeadlessHost host;
    auto sprite = canvas(1, 1, CombineAlphaMode::Max, CombineColorMode::All);
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    RefPtr<engine::Texture2D> texture(engine::Texture2D::createWithPixels(1, 1, pixel, false));
    host.step(1);  // only the test's own references are left
    // Counted after one frame, once references left over from creation are gone, so later
    // differences come from the canvas alone.
    const auto held = texture->getReferenceCount();

    sprite->setTexture(texture.get());
    EXPECT_EQ(texture->getReferenceCount(), held + 1);
    // Setting the texture it already holds must leave the count unchanged; an extra reference here
    // would never be given back.
    sprite->setTexture(texture.get());
    EXPECT_EQ(texture->getReferenceCount(), held + 1);
    sprite->setTexture(nullptr);
    EXPECT_EQ(texture->getReferenceCount(), held);

    sprite->setTexture(texture.get());
    // Dropping the last reference to the canvas destroys it, and with it the reference it held on
    // the texture.
    sprite = nullptr;
    EXPECT_EQ(texture->getReferenceCount(), held);
}

TEST(CombineSpriteTest, AnEmptyCanvasGivesAnEmptySprite) {
    engine::HeadlessHost host;
    // A width of 0 still makes a canvas, but there are no pixels to build a texture from. Asking
    // for a sprite logs the size and gives a sprite without texture, not null, so callers can add
    // it as usual.
    auto sprite = canvas(0, 3, CombineAlphaMode::Max, CombineColorMode::All);
    ASSERT_NE(sprite, nullptr);
    data_test::LogCapture log;
    RefPtr<engine::Sprite> empty(sprite->getSprite());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), engine::Size(0, 0));
    EXPECT_TRUE(log.contains("0 x 3"));
}

}  // namespace

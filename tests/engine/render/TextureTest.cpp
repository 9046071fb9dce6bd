// Pictures and textures: PNG round trips, premultiplied storage and the pixel-format choice.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"

namespace {

using namespace engine;

// The texel with alpha 40 shows that pictures keep straight colour: premultiplied, its red of 10
// would shrink to about 2 and could not come back exactly. Unequal sides would expose swapped
// width and height.
TEST(ImageTest, PngRoundTripKeepsEveryChannel) {
    Image image(3, 2);
    image.setPixel(0, 0, {255, 0, 0, 255});
    image.setPixel(2, 1, {10, 20, 30, 40});
    for (const auto compression : {Image::PngCompression::Small, Image::PngCompression::Fast}) {
        std::string error;
        const auto decoded = Image::decodePng(image.encodePng(compression), error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->width, 3);
        EXPECT_EQ(decoded->height, 2);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(ImageTest, APictureLargerThanItsFirstGuessStillEncodesWhole) {
    // Noise does not compress: the file is as large as a PNG of it can be.
    Image noise(64, 48);
    // A fixed seed gives the same noise on every run. The top byte is taken because the low bits
    // of such a generator repeat after short cycles; the unsigned multiplication wraps by
    // definition.
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise.pixels) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    std::string error;
    const auto decoded = Image::decodePng(noise.encodePng(), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->pixels, noise.pixels);
}

// Three ways to fail: no bytes, bytes without a PNG signature, and a file cut in half that still
// starts with a valid one. The error string is new for each case, so a reason left by the previous
// case cannot pass.
TEST(ImageTest, DataThatIsNoPngIsRefusedWithAReason) {
    Data truncated = Image(4, 4, {1, 2, 3, 4}).encodePng();
    truncated.resize(truncated.size() / 2);
    for (const Data& bytes : {Data{}, toData("not a picture"), truncated}) {
        std::string error;
        EXPECT_FALSE(Image::decodePng(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

// The default pixel format is shared by the whole process. Putting Auto back after each test, even
// one stopped by a failed assertion, keeps a format set here from reaching later tests.
class TextureFormatTest : public ::testing::Test {
protected:
    void TearDown() override { Texture2D::setDefaultPixelFormat(PixelFormat::Auto); }
};

TEST_F(TextureFormatTest, PicturesAreStoredPremultiplied) {
    const RefPtr<Texture2D> texture(
        Texture2D::createWithImage(Image(1, 1, {200, 100, 50, 128}), PixelFormat::RGBA8888));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    // Each colour channel is scaled by 128/255: 200 gives 100.4, 100 gives 50.2 and 50 gives 25.1,
    // rounded to 100, 50 and 25. Alpha stays as it was.
    EXPECT_EQ(texture->getPixel(0, 0), (Color4B{100, 50, 25, 128}));
}

// A 4-bit channel n expands to n * 17, so only multiples of 17 survive: 17, 34 and 51 are steps 1,
// 2 and 3, while 200 lies between 187 and 204. The choice depends on the premultiplied values,
// which is why white at alpha 128 needs eight bits.
TEST_F(TextureFormatTest, AutoPicksFourBitsOnlyWhenNothingIsLost) {
    struct Case {
        Color4B pixel;
        PixelFormat expected;
    };
    const std::vector<Case> cases = {
        {{255, 0, 255, 255}, PixelFormat::RGBA4444},
        {{17, 34, 51, 255}, PixelFormat::RGBA4444},
        {{0, 0, 0, 0}, PixelFormat::RGBA4444},
        {{200, 0, 0, 255}, PixelFormat::RGBA8888},
        // Premultiplying 255 by 136 gives 136, a multiple of 17.
        {{255, 255, 255, 136}, PixelFormat::RGBA4444},
        {{255, 255, 255, 128}, PixelFormat::RGBA8888},
    };
    for (const Case& c : cases) {
        const RefPtr<Texture2D> texture(Texture2D::createWithImage(Image(2, 2, c.pixel), PixelFormat::Auto));
        EXPECT_EQ(texture->getPixelFormat(), c.expected) << int(c.pixel.r) << "," << int(c.pixel.a);
    }
}

TEST_F(TextureFormatTest, TheDefaultFormatIsReadWhenATextureIsMade) {
    const Image image(2, 2, {200, 100, 50, 255});
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA4444);
    const RefPtr<Texture2D> small(Texture2D::createWithImage(image));
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA8888);
    const RefPtr<Texture2D> full(Texture2D::createWithImage(image));
    // The first texture keeps its format although the default has changed since it was made.
    EXPECT_EQ(small->getPixelFormat(), PixelFormat::RGBA4444);
    // Four texels at two bytes each.
    EXPECT_EQ(small->getData().size(), 8u);
    EXPECT_EQ(small->getPixel(1, 1), (Color4B{204, 102, 51, 255}));  // rounded to the nearest 4-bit step
    EXPECT_EQ(full->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(full->getPixel(1, 1), (Color4B{200, 100, 50, 255}));
}

TEST_F(TextureFormatTest, PixelUpdatesChangeTheRegionAndTheVersionOrAreRefused) {
    const std::vector<std::uint8_t> blank(4 * 4 * 4, 0);
    const RefPtr<Texture2D> texture(Texture2D::createWithPixels(4, 4, blank, true));
    const std::uint64_t version = texture->getVersion();
    const std::vector<std::uint8_t> patch = {9, 9, 9, 9, 7, 7, 7, 7};
    // Two RGBA texels land in columns 2 and 3 of the last row, so (3, 3) takes the second one and
    // (1, 3), just left of the region, must stay clear.
    ASSERT_TRUE(texture->updatePixels(2, 3, 2, 1, patch));
    EXPECT_EQ(texture->getPixel(3, 3), (Color4B{7, 7, 7, 7}));
    EXPECT_EQ(texture->getPixel(1, 3), (Color4B{0, 0, 0, 0}));
    // A higher version is how a change of pixels shows.
    EXPECT_GT(texture->getVersion(), version);
    EXPECT_FALSE(texture->updatePixels(3, 3, 2, 1, patch));  // past the right edge
    EXPECT_FALSE(texture->updatePixels(0, 0, 2, 2, patch));  // too few bytes
    // Creation checks the byte count too: 2x2 needs 16 bytes and the patch holds 8, so the result
    // is null.
    EXPECT_EQ(Texture2D::createWithPixels(2, 2, patch, true), nullptr);
}

}  // namespace

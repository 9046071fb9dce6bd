// Textures that let their pixels go once the GPU holds them: the region questions keep their
// answers, reads bring the pixels back from the source, and pixels that no source can give
// back (updated ones, generated ones) are never let go.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"

namespace {

using namespace engine;

// 8x8: an opaque 4x4 block at the top left, a half-transparent texel at (6, 6), the rest clear.
Image picture() {
    Image image(8, 8, {0, 0, 0, 0});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, {200, 100, 50, 255});
    }
    image.setPixel(6, 6, {90, 80, 70, 128});
    return image;
}

RefPtr<Texture2D> fileTexture(int* reads = nullptr) {
    RefPtr<Texture2D> texture(Texture2D::createWithImage(picture(), PixelFormat::RGBA8888));
    texture->setPixelSource([reads]() -> std::optional<Image> {
        if (reads) ++*reads;
        return picture();
    });
    return texture;
}

TEST(TexturePixelReleaseTest, RegionAnswersAreTheSameWithoutThePixels) {
    struct Case {
        int x, y, width, height;
        bool opaque, clear;
    };
    // The ring that filtering reaches counts: (1, 1, 2, 2) reaches 0..3, all opaque; (2, 2, 2, 2)
    // reaches the clear texels at 4; (7, 5) and even an empty region at (6, 6) reach the
    // half-transparent texel.
    const std::vector<Case> cases = {
        {1, 1, 2, 2, true, false},   {2, 2, 2, 2, false, false}, {5, 0, 2, 2, false, true},
        {6, 6, 1, 1, false, false},  {7, 5, 1, 1, false, false}, {6, 6, 0, 0, false, false},
        {20, 20, 2, 2, false, true}, {0, 0, 0, 0, false, false},
    };
    const RefPtr<Texture2D> kept(Texture2D::createWithImage(picture(), PixelFormat::RGBA8888));
    int reads = 0;
    const RefPtr<Texture2D> released = fileTexture(&reads);
    released->releasePixelsAfterUpload();
    ASSERT_FALSE(released->hasPixelsInMemory());
    for (const Case& c : cases) {
        for (const Texture2D* texture : {kept.get(), released.get()}) {
            EXPECT_EQ(texture->isOpaqueRegion(c.x, c.y, c.width, c.height), c.opaque)
                << c.x << "," << c.y << " " << c.width << "x" << c.height;
            EXPECT_EQ(texture->isClearRegion(c.x, c.y, c.width, c.height), c.clear)
                << c.x << "," << c.y << " " << c.width << "x" << c.height;
        }
    }
    EXPECT_EQ(reads, 0) << "the region questions need no pixels";
}

TEST(TexturePixelReleaseTest, ReadsBringThePixelsBackAsTheyWere) {
    const RefPtr<Texture2D> kept(Texture2D::createWithImage(picture(), PixelFormat::RGBA8888));
    int reads = 0;
    const RefPtr<Texture2D> texture = fileTexture(&reads);
    const std::uint64_t version = texture->getVersion();
    texture->releasePixelsAfterUpload();
    EXPECT_EQ(texture->getPixel(6, 6), kept->getPixel(6, 6));
    EXPECT_EQ(texture->getData(), kept->getData());
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(texture->hasPixelsInMemory());
    // Nothing changed for the GPU: no new upload.
    EXPECT_EQ(texture->getVersion(), version);
}

TEST(TexturePixelReleaseTest, FourBitTexturesComeBackInTheirFormat) {
    const Image flat(4, 4, {255, 0, 255, 255});
    RefPtr<Texture2D> texture(Texture2D::createWithImage(flat, PixelFormat::Auto));
    ASSERT_EQ(texture->getPixelFormat(), PixelFormat::RGBA4444);
    const std::vector<std::uint8_t> before = texture->getData();
    texture->setPixelSource([flat] { return std::optional<Image>(flat); });
    texture->releasePixelsAfterUpload();
    EXPECT_TRUE(texture->isOpaqueRegion(1, 1, 2, 2));
    EXPECT_EQ(texture->getData(), before);
}

TEST(TexturePixelReleaseTest, PixelsWithoutASourceOrChangedSinceStayInMemory) {
    const RefPtr<Texture2D> generated(Texture2D::createWithImage(picture(), PixelFormat::RGBA8888));
    generated->releasePixelsAfterUpload();
    EXPECT_TRUE(generated->hasPixelsInMemory());

    // An update makes the pixels the texture's own: the file would give the old ones back.
    int reads = 0;
    const RefPtr<Texture2D> updated = fileTexture(&reads);
    updated->releasePixelsAfterUpload();
    const std::vector<std::uint8_t> patch = {1, 2, 3, 255};
    ASSERT_TRUE(updated->updatePixels(7, 7, 1, 1, patch));
    updated->releasePixelsAfterUpload();
    EXPECT_TRUE(updated->hasPixelsInMemory());
    EXPECT_EQ(updated->getPixel(7, 7), (Color4B{1, 2, 3, 255}));
    EXPECT_EQ(updated->getPixel(0, 0), (Color4B{200, 100, 50, 255}));
    EXPECT_EQ(reads, 1);
}

TEST(TexturePixelReleaseTest, ASourceThatFailsLeavesATransparentTextureOfTheSameSize) {
    struct Case {
        const char* what;
        Texture2D::PixelSource source;
    };
    const std::vector<Case> cases = {
        {"gone", [] { return std::optional<Image>(); }},
        {"another size",
         [] {
             return std::optional<Image>(Image(3, 3, {255, 255, 255, 255}));
         }},
    };
    for (const Case& c : cases) {
        RefPtr<Texture2D> texture(Texture2D::createWithImage(picture(), PixelFormat::RGBA8888));
        texture->setPixelSource(c.source);
        texture->releasePixelsAfterUpload();
        EXPECT_EQ(texture->getData(), std::vector<std::uint8_t>(8 * 8 * 4, 0)) << c.what;
        EXPECT_EQ(texture->getPixel(0, 0), (Color4B{0, 0, 0, 0})) << c.what;
    }
}

}  // namespace

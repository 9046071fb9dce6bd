// Textures that let their pixels go once the GPU holds them: the region questions keep their
// answers, reads bring the pixels back from the source, and pixels that no source can give
// back (updated ones, generated ones) are never let go.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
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

// A large generated canvas of one colour keeps only that texel once uploaded; one texel
// different, or a small texture, keeps its pixels. Whatever it keeps, every answer stays.
TEST(TexturePixelReleaseTest, LargeTexturesOfOneTexelKeepOnlyThatTexel) {
    constexpr int kSide = 256;  // 256 KiB of RGBA8888: the smallest that is let go
    struct Case {
        const char* what;
        int side;
        std::array<std::uint8_t, 4> texel;
        std::optional<std::pair<int, int>> differentAt;
        bool letGo;
    };
    const std::vector<Case> cases = {
        {"nearly clear canvas", kSide, {0, 0, 0, 1}, std::nullopt, true},
        {"opaque colour", kSide, {10, 20, 30, 255}, std::nullopt, true},
        {"clear", kSide, {0, 0, 0, 0}, std::nullopt, true},
        {"last texel differs", kSide, {0, 0, 0, 1}, std::pair{kSide - 1, kSide - 1}, false},
        {"first texel differs", kSide, {0, 0, 0, 1}, std::pair{0, 0}, false},
        {"too small to matter", kSide / 2, {0, 0, 0, 1}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < c.side * c.side; ++i) rgba.insert(rgba.end(), c.texel.begin(), c.texel.end());
        if (c.differentAt)
            rgba[(static_cast<std::size_t>(c.differentAt->second) * c.side + c.differentAt->first) * 4] = 99;
        const RefPtr<Texture2D> kept(Texture2D::createWithPixels(c.side, c.side, rgba, true));
        const RefPtr<Texture2D> texture(Texture2D::createWithPixels(c.side, c.side, rgba, true));
        const std::uint64_t version = texture->getVersion();
        // Made of one texel, it is kept as that texel from the start.
        EXPECT_EQ(texture->hasPixelsInMemory(), !c.letGo) << c.what;
        ASSERT_EQ(texture->getData(), rgba) << c.what;
        texture->releasePixelsAfterUpload();
        EXPECT_EQ(texture->hasPixelsInMemory(), !c.letGo) << c.what;
        for (const auto& [x, y, w, h] :
             std::vector<std::array<int, 4>>{{0, 0, 4, 4}, {c.side - 2, c.side - 2, 2, 2}, {9, 9, 0, 0}}) {
            EXPECT_EQ(texture->isOpaqueRegion(x, y, w, h), kept->isOpaqueRegion(x, y, w, h)) << c.what;
            EXPECT_EQ(texture->isClearRegion(x, y, w, h), kept->isClearRegion(x, y, w, h)) << c.what;
        }
        EXPECT_EQ(texture->getPixel(c.side - 1, c.side - 1), kept->getPixel(c.side - 1, c.side - 1))
            << c.what;
        EXPECT_EQ(texture->hasPixelsInMemory(), !c.letGo) << c.what << ": a pixel read needs no copy";
        EXPECT_EQ(texture->getData(), rgba) << c.what;
        EXPECT_EQ(texture->getVersion(), version) << c.what;
    }

    // Updated after the release: the update lands on the restored canvas, which the next upload
    // may not let go, as it is no longer one texel.
    std::vector<std::uint8_t> canvas;
    for (int i = 0; i < kSide * kSide; ++i) canvas.insert(canvas.end(), {0, 0, 0, 1});
    const RefPtr<Texture2D> texture(Texture2D::createWithPixels(kSide, kSide, canvas, true));
    texture->releasePixelsAfterUpload();
    ASSERT_FALSE(texture->hasPixelsInMemory());
    ASSERT_TRUE(texture->updatePixels(3, 4, 1, 1, std::vector<std::uint8_t>{7, 8, 9, 255}));
    texture->releasePixelsAfterUpload();
    EXPECT_TRUE(texture->hasPixelsInMemory());
    EXPECT_EQ(texture->getPixel(3, 4), (Color4B{7, 8, 9, 255}));
    EXPECT_EQ(texture->getPixel(4, 4), (Color4B{0, 0, 0, 1}));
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

/*
 * Packs plain one-colour pictures into an atlas and checks that they stay inside it, keep their
 * distance and arrive with both channels intact. Each picture has its own fill value, so a pixel
 * read back through the returned source rectangle shows whether the right picture was copied
 * there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/text/GlyphAtlasPacker.h"

namespace engine {
namespace {

// An outline of 0 leaves that channel empty instead of filling it with zeros, which gives a
// picture without an outline.
GlyphPicture solid(int width, int height, std::uint8_t fill, std::uint8_t outline) {
    GlyphPicture picture;
    picture.width = width;
    picture.height = height;
    picture.fill.assign(static_cast<std::size_t>(width) * height, fill);
    if (outline) picture.outline.assign(picture.fill.size(), outline);
    return picture;
}

// Pictures grown by the padding (as a blurred shadow samples them) never reach each other.
TEST(GlyphAtlasPacker, KeepsPaddingBetweenPicturesAndCopiesBothChannels) {
    std::vector<GlyphPicture> pictures;
    // Sizes run from 5 to 17 wide and 7 to 15 high. Fills run from 1 to 40, so none can be
    // mistaken for the empty background.
    for (int i = 0; i < 40; ++i)
        pictures.push_back(solid(5 + i % 13, 7 + i % 9, static_cast<std::uint8_t>(i + 1), 200));
    // Pointers are taken once the vector is complete, since growing it could move the pictures.
    std::vector<const GlyphPicture*> pointers;
    for (const GlyphPicture& p : pictures) pointers.push_back(&p);
    for (int padding : {0, 3}) {
        const PackedAtlas packed = packGlyphAtlas(pointers, padding);
        ASSERT_EQ(packed.sources.size(), pictures.size());
        // The extra half pixel applies on both sides: padding 3 asks for a gap of at least 7
        // pixels, padding 0 for 1.
        const float reach = static_cast<float>(padding) + 0.5f;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const Rect a = packed.sources[i];
            EXPECT_GE(a.getMinX() - reach, 0.0f);
            EXPECT_LE(a.getMaxX() + reach, static_cast<float>(packed.atlas.width));
            EXPECT_LE(a.getMaxY() + reach, static_cast<float>(packed.atlas.height));
            for (std::size_t j = i + 1; j < pictures.size(); ++j) {
                const Rect b = packed.sources[j];
                const Rect grownA(a.getMinX() - reach, a.getMinY() - reach, a.size.width + 2 * reach,
                                  a.size.height + 2 * reach);
                const Rect grownB(b.getMinX() - reach, b.getMinY() - reach, b.size.width + 2 * reach,
                                  b.size.height + 2 * reach);
                const bool apart =
                    grownA.getMaxX() <= grownB.getMinX() || grownB.getMaxX() <= grownA.getMinX() ||
                    grownA.getMaxY() <= grownB.getMinY() || grownB.getMaxY() <= grownA.getMinY();
                EXPECT_TRUE(apart) << i << " and " << j << " with padding " << padding;
            }
            const int x = static_cast<int>(a.getMinX()), y = static_cast<int>(a.getMaxY()) - 1;
            EXPECT_EQ(packed.atlas.fillAt(x, y), i + 1);
            EXPECT_EQ(packed.atlas.outlineAt(x, y), 200);
            // The pixel left of the picture must be blank; the edge check above ensures that x - 1
            // is still inside the atlas.
            EXPECT_EQ(packed.atlas.fillAt(x - 1, y), 0);
        }
    }
}

TEST(GlyphAtlasPacker, NothingToPackGivesAnEmptyAtlas) { EXPECT_TRUE(packGlyphAtlas({}).atlas.empty()); }

}  // namespace
}  // namespace engine

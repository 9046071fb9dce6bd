// Numbers of a .fnt are read only within a range that keeps the layout's sums defined; a value
// outside (or past int) counts as absent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/text/BMFont.h"

namespace engine {
namespace {

TEST(BMFontRange, ExtremeValuesCountAsAbsentAndTheLayoutStaysFinite) {
    // The id 4294967361 is 2^32 + 65, so cutting it to 32 bits would make it a second 'A' that
    // could replace the first. The later checks on 'A' would notice: the second record has
    // xadvance 4 and no yoffset. Of the two common lines the first gives no usable height, so 20
    // must come from the second.
    const std::string text =
        "common lineHeight=2147483647 base=-2147483648 scaleW=64 scaleH=64 pages=1\n"
        "common lineHeight=20 base=99999999999 pages=1\n"
        "page id=0 file=\"p.png\"\n"
        "page id=300 file=\"far.png\"\n"
        "char id=65 x=2147483647 y=-2147483648 width=10 height=2147483647 xoffset=-2147483648 yoffset=5 "
        "xadvance=2147483647 page=0\n"
        "char id=4294967361 width=4 height=4 xadvance=4\n"
        "kerning first=65 second=65 amount=-2147483648\n";
    const auto font = parseBMFont(text, "extreme.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeight, 20);
    EXPECT_EQ(font->base, 0);
    EXPECT_EQ(font->pages.size(), 1u) << "a page id past 255 is no page";
    ASSERT_EQ(font->chars.size(), 1u) << "an id past Unicode is no letter";
    const BMFontChar& a = font->chars.at(U'A');
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.height, 0);
    EXPECT_EQ(a.xOffset, 0);
    EXPECT_EQ(a.yOffset, 5);
    EXPECT_EQ(a.xAdvance, 0);
    EXPECT_EQ(font->kernings.at({U'A', U'A'}), 0);

    // Three letters make the layout add up advances as well as the 'A' to 'A' kerning, where the
    // raw extremes would overflow a signed int.
    const TextLayout layout = layoutBMFontText(*font, "AAA", TextStyle{});
    EXPECT_TRUE(std::isfinite(layout.contentSize.width));
    EXPECT_TRUE(std::isfinite(layout.contentSize.height));
}

}  // namespace
}  // namespace engine

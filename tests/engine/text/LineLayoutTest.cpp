/*
 * Pins down how arrangeLines() turns shaped text into lines, glyph positions and a content size,
 * using numbers that can be worked out by hand. monospaced() takes the place of a real shaper, so
 * no font is involved; its result goes into arrangeLines() with a TextStyle, and lineTexts() turns
 * the lines back into strings to compare. The content's origin is its bottom left corner and y
 * grows upwards, so the first line has the highest baseline. The last test covers the UTF-8
 * decoding that the helpers rest on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/CharacterClasses.h"
#include "engine/text/LineLayout.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// Monospaced stand-in for a shaper: every letter advances 10 and inks (1, -2)..(9, 8); marks
// advance 0. Ascent 8, descent 2: one line is 10 high.
ShapedText monospaced(const std::string& utf8) {
    ShapedText shaped;
    shaped.codePoints = decodeUtf8(utf8);
    shaped.ascent = 8.0f;
    shaped.descent = 2.0f;
    // One group per range of code points that belong together, such as a base letter and its
    // marks. Lines break between groups, not inside them.
    for (const LetterRange& range : groupLetters(shaped.codePoints)) {
        ShapedGroup group;
        group.firstLetter = range.first;
        group.letterCount = range.count;
        for (int i = range.first; i < range.first + range.count; ++i) {
            const char32_t c = shaped.codePoints[i];
            // A newline keeps its group but gets no advance and no glyph, so it takes up no width
            // and can still end a line.
            if (isNewline(c)) continue;
            const bool mark = extendsPreviousLetter(c);
            // A space has an advance but nothing to draw.
            if (!isLineSpace(c)) {
                ShapedGlyph glyph;
                // The index of the code point in the whole text, not within its group.
                glyph.letter = i;
                // A mark's quad spans 9 to 12 above the baseline, higher than the ascent of 8.
                glyph.quad = mark ? Rect(3, 9, 4, 3) : Rect(1, -2, 8, 10);
                group.glyphs.push_back(glyph);
            }
            // "e" with a combining accent is therefore 10 wide, not 20.
            if (!mark) group.advance += 10.0f;
        }
        shaped.groups.push_back(group);
    }
    return shaped;
}

// The text of each line, without the newline and with trailing spaces kept.
std::vector<std::string> lineTexts(const TextLayout& layout) {
    std::vector<std::string> texts;
    for (const LineMetrics& line : layout.lines) {
        std::u32string text;
        for (int i = line.firstLetter; i < line.firstLetter + line.letterCount; ++i) {
            // A line's range can include the newline that ended it. It is left out here so that
            // the expected strings stay readable.
            if (!isNewline(layout.letters[i].codePoint)) text.push_back(layout.letters[i].codePoint);
        }
        texts.push_back(encodeUtf8(text));
    }
    return texts;
}

// A maxLineWidth of 0 means no limit.
struct WrapCase {
    const char* name;
    std::string text;
    float maxLineWidth;
    std::vector<std::string> lines;
};

// Each text is wrapped and its lines are compared as strings. For "我们。你好" at 20, two letters fit,
// but "。" may not start a line, so the break moves back to before "们".
TEST(LineLayout, WrapsAtOpportunitiesAndBreaksOverlongWords) {
    const std::vector<WrapCase> cases = {
        {"latin by words", "aaa bbb ccc", 75, {"aaa bbb ", "ccc"}},
        {"exact fit does not wrap", "aaa bbb", 70, {"aaa bbb"}},
        {"spaces hang past the edge", "aaa   bbb", 35, {"aaa   ", "bbb"}},
        {"long word broken between letters", "abcdefghij", 35, {"abc", "def", "ghi", "j"}},
        {"long word after a short one", "ab cdefgh", 40, {"ab ", "cdef", "gh"}},
        {"after a hyphen", "well-known", 60, {"well-", "known"}},
        {"cjk anywhere", "我们一起挖得更深", 35, {"我们一", "起挖得", "更深"}},
        {"closing punctuation stays with its line", "我们。你好", 20, {"我", "们。", "你好"}},
        {"opening bracket starts the next line", "我「你」", 20, {"我", "「你", "」"}},
        {"kana and latin mixed", "もっとdig", 35, {"もっと", "dig"}},
        {"marks never start a line",
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81",
         25,
         {"e\xCC\x81"
          "e\xCC\x81",
          "e\xCC\x81"}},
        {"newlines always break", "ab\ncd", 0, {"ab", "cd"}},
        {"a final newline makes an empty line", "ab\n", 0, {"ab", ""}},
        {"no width: one line", "aaa bbb ccc ddd", 0, {"aaa bbb ccc ddd"}},
    };
    for (const WrapCase& c : cases) {
        TextStyle style;
        style.maxLineWidth = c.maxLineWidth;
        const TextLayout layout = arrangeLines(monospaced(c.text), style);
        EXPECT_EQ(lineTexts(layout), c.lines) << c.name;
        if (c.maxLineWidth > 0) {
            // Trailing spaces don't count towards a line's width: "aaa   " advances by 60, yet has
            // to report no more than the limit of 35.
            for (const LineMetrics& line : layout.lines) EXPECT_LE(line.width, c.maxLineWidth) << c.name;
        }
    }
}

// A dictionary's word starts (Thai) are break opportunities like spaces.
TEST(LineLayout, DictionaryBreaksAreOpportunities) {
    ShapedText shaped = monospaced("abcdefg");
    // One flag per letter: a line may start at "d" and at "f". Three letters fit in 35, and as
    // "defg" needs 40, the second line goes back to the last allowed break and ends after "de",
    // although "def" would fit.
    shaped.breakBefore = {false, false, false, true, false, true, false};
    TextStyle style;
    style.maxLineWidth = 35;
    EXPECT_EQ(lineTexts(arrangeLines(shaped, style)), (std::vector<std::string>{"abc", "de", "fg"}));
    shaped.breakBefore.clear();  // Without them the word breaks wherever the width ends.
    EXPECT_EQ(lineTexts(arrangeLines(shaped, style)), (std::vector<std::string>{"abc", "def", "g"}));
}

TEST(LineLayout, DimensionsWidthWrapsLikeMaxLineWidth) {
    TextStyle style;
    // A width without a height: the box limits the lines but leaves the height to the text.
    style.dimensions = Size(75, 0);
    EXPECT_EQ(lineTexts(arrangeLines(monospaced("aaa bbb ccc"), style)),
              (std::vector<std::string>{"aaa bbb ", "ccc"}));
}

struct AlignCase {
    TextHAlign h;
    TextVAlign v;
    float left;      // Of the 20-wide line "ab" in a 100 x 50 box.
    float baseline;  // Ascent 8, line 10 high.
};

TEST(LineLayout, AlignsInsideTheBox) {
    // Top: 50 - 8 = 42. Center: the free height of 40 is halved to 20, plus the descent of 2,
    // gives 22. Bottom: the descent alone, 2. Across, the free width is 100 - 20 = 80, of which
    // Center takes 40.
    const std::vector<AlignCase> cases = {
        {TextHAlign::Left, TextVAlign::Top, 0, 42},     {TextHAlign::Center, TextVAlign::Top, 40, 42},
        {TextHAlign::Right, TextVAlign::Top, 80, 42},   {TextHAlign::Left, TextVAlign::Center, 0, 22},
        {TextHAlign::Right, TextVAlign::Bottom, 80, 2}, {TextHAlign::Center, TextVAlign::Bottom, 40, 2},
    };
    for (const AlignCase& c : cases) {
        TextStyle style;
        style.dimensions = Size(100, 50);
        style.hAlign = c.h;
        style.vAlign = c.v;
        const TextLayout layout = arrangeLines(monospaced("ab"), style);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_FLOAT_EQ(layout.lines[0].left, c.left);
        EXPECT_FLOAT_EQ(layout.lines[0].baseline, c.baseline);
        EXPECT_EQ(layout.contentSize, Size(100, 50));
        // The ink starts 1 to the right of the line's left edge, so the glyphs have moved along
        // with the line.
        EXPECT_FLOAT_EQ(layout.glyphs[0].quad.origin.x, c.left + 1);
    }
}

TEST(LineLayout, LinesAlignAgainstTheWidestWithoutABox) {
    TextStyle style;
    style.hAlign = TextHAlign::Right;
    const TextLayout layout = arrangeLines(monospaced("abcd\nab"), style);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].left, 0);
    // The widest line, 40, serves as the box, which leaves 40 - 20 = 20 to the left of "ab".
    EXPECT_FLOAT_EQ(layout.lines[1].left, 20);
    EXPECT_FLOAT_EQ(layout.contentSize.width, 40);
}

struct LineHeightCase {
    float lineHeight;
    float firstBaseline;  // Three lines.
    float height;
};

TEST(LineLayout, LineHeightSpacesBaselines) {
    // A line height of 0 takes the natural 10: the text is 30 high and the first baseline is at 30
    // - 8 = 22. At 30 each line has 20 to spare, half of it above, so the first baseline is at 90
    // - 10 - 8 = 72.
    const std::vector<LineHeightCase> cases = {{0, 22, 30}, {30, 72, 90}, {10, 22, 30}};
    for (const LineHeightCase& c : cases) {
        TextStyle style;
        style.lineHeight = c.lineHeight;
        const TextLayout layout = arrangeLines(monospaced("a\nb\nc"), style);
        ASSERT_EQ(layout.lines.size(), 3u);
        const float spacing = c.lineHeight > 0 ? c.lineHeight : 10.0f;
        EXPECT_FLOAT_EQ(layout.lines[0].baseline, c.firstBaseline) << c.lineHeight;
        EXPECT_FLOAT_EQ(layout.lines[0].baseline - layout.lines[1].baseline, spacing) << c.lineHeight;
        EXPECT_FLOAT_EQ(layout.lines[1].baseline - layout.lines[2].baseline, spacing) << c.lineHeight;
        EXPECT_FLOAT_EQ(layout.contentSize.height, c.height) << c.lineHeight;
    }
}

TEST(LineLayout, AdditionalKerningSpacesLettersAndCountsInWrapping) {
    TextStyle style;
    style.additionalKerning = 5;
    TextLayout layout = arrangeLines(monospaced("abc"), style);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(layout.glyphs[1].quad.origin.x - layout.glyphs[0].quad.origin.x, 15);
    EXPECT_FLOAT_EQ(layout.glyphs[2].quad.origin.x - layout.glyphs[1].quad.origin.x, 15);
    // Three advances of 10 and two gaps of 5.
    EXPECT_FLOAT_EQ(layout.lines[0].width, 40);  // No spacing after the last letter.
    EXPECT_FLOAT_EQ(layout.contentSize.width, 40);

    // Without the kerning "abcd" would fit exactly at 40. With it the text needs 55, so the last
    // letter wraps.
    style.maxLineWidth = 40;
    layout = arrangeLines(monospaced("abcd"), style);
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"abc", "d"}));
}

// Whatever spills past the line boxes (a descender, an outline, a mark above) is part of the
// content, and nothing is drawn outside it.
TEST(LineLayout, ContentHoldsEveryQuadAndStartsAtTheInk) {
    ShapedText shaped = monospaced("ab");
    // Reaches 3 to the left of the line, below the descent and above the ascent.
    shaped.groups[0].glyphs[0].quad = Rect(-3, -5, 16, 20);  // As an outlined glyph would be.
    const TextLayout layout = arrangeLines(shaped, TextStyle{});
    const Rect content(0, 0, layout.contentSize.width, layout.contentSize.height);
    Rect drawn = layout.glyphs[0].quad;
    for (const PlacedGlyph& glyph : layout.glyphs) drawn = drawn.unionWithRect(glyph.quad);
    EXPECT_FLOAT_EQ(drawn.getMinX(), 0);
    EXPECT_FLOAT_EQ(drawn.getMinY(), 0);
    EXPECT_FLOAT_EQ(drawn.getMaxY(), content.getMaxY());
    // Right: the advance of "ab" (20) after the 3 the outline pushed everything by.
    EXPECT_LE(drawn.getMaxX(), content.getMaxX());
    // Width: 3 for the overhang on the left plus the advance of 20. Height: the tall quad runs
    // from -5 to 15 around the baseline and covers the line's own -2 to 8.
    EXPECT_EQ(layout.contentSize, Size(23, 20));
    EXPECT_FLOAT_EQ(layout.lines[0].left, 3);
}

TEST(LineLayout, EveryLetterHasASlotAndSpacesNoGlyph) {
    const TextLayout layout = arrangeLines(monospaced("a b\nc"), TextStyle{});
    // Spaces and the newline have slots too, so a position in the text can be used directly as an
    // index into `letters`.
    ASSERT_EQ(layout.letters.size(), 5u);
    EXPECT_EQ(layout.letters[0].glyphs.size(), 1u);
    EXPECT_TRUE(layout.letters[1].glyphs.empty());
    EXPECT_TRUE(layout.letters[3].glyphs.empty());
    EXPECT_EQ(layout.letters[4].line, 1);
    // The links run both ways: a letter lists indices into layout.glyphs, and each glyph names its
    // letter.
    EXPECT_EQ(layout.glyphs[layout.letters[4].glyphs[0]].letter, 4);
}

// Without text the size is that of the box, or zero when no box is set.
TEST(LineLayout, EmptyTextHasNoLinesAndTheBoxSize) {
    EXPECT_EQ(arrangeLines(monospaced(""), TextStyle{}).contentSize, Size(0, 0));
    TextStyle style;
    style.dimensions = Size(30, 40);
    EXPECT_EQ(arrangeLines(monospaced(""), style).contentSize, Size(30, 40));
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    // Sequences of one, two, three and four bytes.
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE6\x8C\x96\xF0\x9F\x98\x80"),
              (std::u32string{U'a', 0xE9, 0x6316, 0x1F600}));
    // A sequence cut off by the end of the text becomes one replacement character.
    EXPECT_EQ(decodeUtf8("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    // In a sequence that is invalid as a whole, each byte is replaced on its own: two bytes give
    // two characters here, three give three below.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));              // Overlong slash.
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // A surrogate.
    EXPECT_EQ(encodeUtf8(decodeUtf8("Đào sâu hơn nữa")), "Đào sâu hơn nữa");
}

}  // namespace
}  // namespace engine

/*
 * Lays out real text with the fonts installed on the machine and checks which font serves each
 * letter, where glyphs land, what the atlas holds and where lines break. A test fills a TextStyle,
 * passes it with UTF-8 text to the shared rasterizer and reads the TextLayout: letters index into
 * glyphs, a glyph's font indexes into fonts, and its source is a rectangle in the atlas. The
 * fallback chain and the FileUtils read hook are global, so the tests that change them put them
 * back before checking results.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/core/Data.h"
#include "engine/text/FontFallback.h"
#include "engine/text/FreeTypeRasterizer.h"
#include "engine/text/ThaiWordBreaks.h"
#include "engine/text/Utf8.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

using testsupport::LogCapture;

class FreeTypeText : public ::testing::Test {
protected:
    // The font request stays at its default, which adds no font of its own: with a configured
    // chain, the layout's fonts are exactly that chain.
    static TextStyle systemStyle(float size = 32) {
        TextStyle style;
        style.fontSize = size;
        return style;
    }
    // Built on first use and kept until the process ends, while gtest makes a new fixture object
    // for each test. Whatever the rasterizer keeps therefore carries over from one test to the
    // next.
    static FreeTypeRasterizer& rasterizer() {
        static FreeTypeRasterizer instance;
        return instance;
    }
    TextLayout layout(const std::string& text, const TextStyle& style) {
        return rasterizer().layoutText(text, style);
    }
};

// The language is just a label for failure messages here. It is not copied into the style, so the
// glyphs must be found from the text alone.
struct Sentence {
    const char* language;
    const char* text;
};

// "Dig deeper!" in every language the app ships.
const std::vector<Sentence> kSentences = {
    {"zh", "挖得更深！"},
    {"en", "Dig deeper!"},
    {"fr", "Creuse plus profond !"},
    {"de", "Grab tiefer, schön!"},
    {"es", "¡Cava más hondo, niño!"},
    {"ru", "Копай глубже!"},
    {"ko", "더 깊이 파세요!"},
    {"ja", "もっと深く掘ろう！"},
    {"pt", "Cave mais fundo, irmão!"},
    {"tc", "往更深處挖！"},
    {"vi", "Đào sâu hơn nữa!"},
    {"th", "ขุดให้ลึกกว่านี้!"},
    {"id", "Gali lebih dalam!"},
    {"ms", "Gali lebih dalam lagi!"},
};

TEST_F(FreeTypeText, EveryLanguageGetsRealGlyphsThroughTheFallbackChain) {
    ASSERT_FALSE(systemFallbackFonts().empty()) << "no system fonts: run scripts/install-deps";
    // A Latin-only first font, as a game font would be: the rest must come from the chain.
    TextStyle dejaVu = systemStyle();
    // The path is looked up on the machine rather than written down, since font folders differ
    // between systems.
    dejaVu.font = {FontRequest::Kind::File, findSystemFontFile("DejaVu Sans")};
    for (const TextStyle& style : {systemStyle(), dejaVu}) {
        for (const Sentence& s : kSentences) {
            const TextLayout result = layout(s.text, style);
            EXPECT_TRUE(result.missingCodePoints.empty())
                << s.language << ": " << result.missingCodePoints.size();
            EXPECT_FALSE(result.glyphs.empty()) << s.language;
            for (const PlacedGlyph& glyph : result.glyphs) {
                // Glyph 0 is the font's "missing glyph" box, so a layout could look complete by
                // count and still show boxes.
                EXPECT_NE(glyph.glyphId, 0u) << s.language << " letter " << glyph.letter;
            }
            // Every letter that is not a space shows ink.
            for (std::size_t i = 0; i < result.letters.size(); ++i) {
                // Spaces have a letter entry but no glyph. The check goes by letter because a
                // total count would not tell which letter lost its picture.
                if (result.letters[i].codePoint == ' ') continue;
                EXPECT_FALSE(result.letters[i].glyphs.empty()) << s.language << " letter " << i;
            }
        }
    }
}

TEST_F(FreeTypeText, MissingFontIsReportedByNameAndTheSystemChainDraws) {
    TextStyle style = systemStyle();
    style.font = {FontRequest::Kind::File, "fonts/no-such-font.ttf"};
    const TextLayout result = layout("Dig deeper!", style);
    EXPECT_EQ(result.missingFont, "fonts/no-such-font.ttf");
    // Eleven characters less the space make ten glyphs.
    EXPECT_EQ(result.glyphs.size(), 10u);
    EXPECT_TRUE(result.missingCodePoints.empty());
}

TEST_F(FreeTypeText, UnknownSystemFontNameUsesTheChainSilently) {
    LogCapture log;
    TextStyle style = systemStyle();
    // A system name that cannot be matched falls through to the chain without a log line, so the
    // capture has to be in place before the layout runs.
    style.font = {FontRequest::Kind::System, "Helvetica"};
    const TextLayout result = layout("Dig", style);
    EXPECT_EQ(result.glyphs.size(), 3u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FreeTypeText, FallbackFontsServeOnlyWhatTheFirstLacks) {
    TextStyle style = systemStyle();
    style.font = {FontRequest::Kind::File, findSystemFontFile("DejaVu Sans")};
    // Four letters but three glyphs, as the space has none; glyph 2 is therefore the ideograph.
    // Font 0 is the requested font, and higher indexes come from the chain.
    const TextLayout result = layout("ab 挖", style);
    ASSERT_EQ(result.glyphs.size(), 3u);
    EXPECT_EQ(result.glyphs[0].font, 0);
    EXPECT_EQ(result.glyphs[1].font, 0);
    EXPECT_GT(result.glyphs[2].font, 0);
    // Matches on the font's path, so the test needs an installed fallback font with "CJK" in its
    // file name or folder.
    EXPECT_NE(result.fonts[static_cast<std::size_t>(result.glyphs[2].font)].find("CJK"), std::string::npos);
}

// The app can replace the chain with its own fonts; what they lack is reported, not hidden.
TEST_F(FreeTypeText, ConfiguredChainReplacesTheSystemOne) {
    const std::string dejaVu = findSystemFontFile("DejaVu Sans");
    const std::string thai = findSystemFontFile("Noto Sans Thai");
    ASSERT_FALSE(dejaVu.empty());
    ASSERT_FALSE(thai.empty());
    LogCapture log;
    // The entry that cannot be opened is logged and left out of the layout's fonts, so the indexes
    // close up: DejaVu is 0 and Thai is 1.
    setFontFallbackChain({"fonts/not-shipped.ttf", dejaVu, thai});
    const TextLayout result = layout("Dig ขุด 挖", systemStyle());
    // An empty list brings the system chain back. It is set before the checks so that a failing
    // one cannot leave this chain to later tests.
    setFontFallbackChain({});
    EXPECT_TRUE(log.contains("fonts/not-shipped.ttf"));
    EXPECT_EQ(result.fonts, (std::vector<std::string>{dejaVu, thai}));
    EXPECT_EQ(result.missingCodePoints, std::vector<char32_t>{U'挖'});
    // Glyphs 0 to 2 are "Dig" and the space adds none, so glyph 3 is the first Thai letter.
    EXPECT_EQ(result.glyphs.at(3).font, 1);  // The Thai letters from the Thai font.
    // Back to the system chain: the ideograph is found again.
    EXPECT_TRUE(layout("挖", systemStyle()).missingCodePoints.empty());
}

// Fonts are opened by path; one the app keeps on disk in another form (restored by FileUtils'
// read hook) must still draw, and a file that is no font in either form is reported.
TEST_F(FreeTypeText, FontsStoredInAnotherFormAreRestoredThroughFileUtils) {
    const std::string dejaVu = findSystemFontFile("DejaVu Sans");
    ASSERT_FALSE(dejaVu.empty());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quarrow-font-forms-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // XOR with the same mask undoes itself, so the loop that disguises the font and the one in the
    // hook can be identical.
    constexpr std::uint8_t kMask = 0x5a;
    Data font = FileUtils::getInstance()->getDataFromFile(dejaVu);
    ASSERT_FALSE(font.empty());
    for (std::uint8_t& byte : font) byte ^= kMask;
    const std::string stored = (folder / "stored.ttf").string();
    const std::string broken = (folder / "broken.ttf").string();
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(font, stored));
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(toData("no font at all"), broken));
    // The hook changes bytes for the one stored path and hands back everything else as it came.
    // Without that test it would also scramble the broken file and any other font read through
    // FileUtils.
    FileUtils::getInstance()->setReadHook([stored](const std::string&, const std::string& path, Data bytes) {
        if (path == stored) {
            for (std::uint8_t& byte : bytes) byte ^= kMask;
        }
        return bytes;
    });

    TextStyle plain = systemStyle();
    plain.font = {FontRequest::Kind::File, dejaVu};
    TextStyle restored = plain;
    restored.font.name = stored;
    const TextLayout expected = layout("Dig 42", plain);
    const TextLayout fromStored = layout("Dig 42", restored);
    // Starts after the two good layouts, so the message checked below comes from the broken file.
    LogCapture log;
    TextStyle unreadable = plain;
    unreadable.font.name = broken;
    const TextLayout fromBroken = layout("Dig", unreadable);
    // The hook and the folder go before the first ASSERT, because a failed ASSERT leaves the test
    // at once and the hook would stay on for the tests that follow.
    FileUtils::getInstance()->setReadHook({});
    std::filesystem::remove_all(folder);

    ASSERT_EQ(fromStored.glyphs.size(), expected.glyphs.size());
    for (std::size_t i = 0; i < expected.glyphs.size(); ++i) {
        EXPECT_EQ(fromStored.glyphs[i].glyphId, expected.glyphs[i].glyphId) << i;
        // Font 0 proves the glyphs came from the stored file. A chain font could give the same
        // glyph ids and hide a failed restore.
        EXPECT_EQ(fromStored.glyphs[i].font, 0) << i;
    }
    EXPECT_TRUE(log.contains("cannot read font " + broken));
    // The chain still draws what the broken file could not.
    EXPECT_EQ(fromBroken.glyphs.size(), 3u);
    EXPECT_TRUE(fromBroken.missingCodePoints.empty());
}

// Thai vowels and tone marks stack on their consonant: no advance of their own, drawn above it.
TEST_F(FreeTypeText, ThaiMarksSitOnTheirConsonant) {
    const std::u32string text = decodeUtf8("ที่นี่");  // tho thahan, sara ii, mai ek; no nu, sara ii, mai ek.
    const TextLayout result = layout("ที่นี่", systemStyle(48));
    ASSERT_TRUE(result.missingCodePoints.empty());
    const float baseline = result.lines.at(0).baseline;
    // Each syllable is three letters, a consonant and two marks, so the consonants are letters 0
    // and 3 and their marks are the next two.
    for (int base : {0, 3}) {
        ASSERT_EQ(result.letters[base].glyphs.size(), 1u);
        const Rect consonant = result.glyphs[result.letters[base].glyphs[0]].quad;
        float previousBottom = baseline;
        for (int mark : {base + 1, base + 2}) {
            ASSERT_EQ(result.letters[mark].glyphs.size(), 1u) << mark;
            const Rect quad = result.glyphs[result.letters[mark].glyphs[0]].quad;
            // Just the middle of a mark has to lie over the consonant, since its edges may
            // overhang.
            EXPECT_GT(quad.getMidX(), consonant.getMinX()) << mark;
            EXPECT_LT(quad.getMidX(), consonant.getMaxX()) << mark;
            // Layout y grows upwards, so getMinY is the lower edge. The vowel must start above the
            // baseline and the tone mark above the vowel's lower edge; the two quads may still
            // overlap.
            EXPECT_GT(quad.getMinY(), previousBottom) << mark;  // The tone mark above the vowel.
            previousBottom = quad.getMinY();
        }
    }
    EXPECT_EQ(text.size(), result.letters.size());
}

// Decomposed Vietnamese either composes into one glyph (the marks' letters fold into the
// base) or keeps its marks, placed over the base letter; never as letters of their own.
TEST_F(FreeTypeText, VietnameseMarksComposeOrStackOnTheBase) {
    // The second word is split into two literals because a hex escape takes every hex digit that
    // follows: "\x83a" would be read as one oversized escape instead of a byte and the letter 'a'.
    const std::vector<std::string> words = {"Vie\xCC\x82\xCC\xA3t",
                                            "nu\xCC\x9B\xCC\x83"
                                            "a",
                                            "ho\xCC\x9Bn"};
    for (const std::string& word : words) {
        const TextLayout result = layout(word, systemStyle(48));
        ASSERT_TRUE(result.missingCodePoints.empty()) << word;
        const std::u32string text = decodeUtf8(word);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // U+0300 to U+036F is the block of combining marks; other letters need no check here.
            if (text[i] < 0x300 || text[i] > 0x36F) continue;
            // Steps back over all marks to the letter that carries them. In the first word the
            // marks are letters 3 and 4, and both lead back to the 'e' at 2.
            int base = static_cast<int>(i);
            while (base > 0 && text[base] >= 0x300 && text[base] <= 0x36F) --base;
            ASSERT_FALSE(result.letters[base].glyphs.empty()) << word;
            const Rect baseQuad = result.glyphs[result.letters[base].glyphs[0]].quad;
            // A mark that was composed into its base has no glyphs, so the loop does nothing and
            // both outcomes pass. A mark drawn by itself must overlap the base sideways.
            for (int g : result.letters[i].glyphs) {
                const Rect quad = result.glyphs[g].quad;
                EXPECT_LT(quad.getMinX(), baseQuad.getMaxX()) << word << " mark " << i;
                EXPECT_GT(quad.getMaxX(), baseQuad.getMinX()) << word << " mark " << i;
            }
        }
        // Composed or not, the word is as wide as its base letters alone.
        const TextLayout precomposed = layout(word == words[0]   ? "Việt"
                                              : word == words[1] ? "nữa"
                                                                 : "hơn",
                                              systemStyle(48));
        // A mark that took an advance of its own would make the word clearly wider than the
        // precomposed spelling; half a unit allows for rounding.
        EXPECT_NEAR(result.lines[0].width, precomposed.lines[0].width, 0.5f) << word;
    }
}

TEST_F(FreeTypeText, OutlineGrowsQuadsAndContentAndFillsTheOutlineChannel) {
    TextStyle plain = systemStyle(40);
    TextStyle outlined = plain;
    outlined.outlineSize = 3;
    const TextLayout a = layout("Hi", plain);
    const TextLayout b = layout("Hi", outlined);
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        // An outline of 3 adds 3 on both sides, so 6 in each direction. The tolerance of 1 covers
        // edges rounded to whole pixels.
        EXPECT_NEAR(b.glyphs[i].quad.size.width, a.glyphs[i].quad.size.width + 6, 1.0f);
        EXPECT_NEAR(b.glyphs[i].quad.size.height, a.glyphs[i].quad.size.height + 6, 1.0f);
    }
    EXPECT_GT(b.contentSize.width, a.contentSize.width);
    // Around the 'H' stem: outline coverage where there is no fill.
    const Rect source = b.glyphs[0].source;
    int outlineOnly = 0, fill = 0;
    for (int y = static_cast<int>(source.getMinY()); y < static_cast<int>(source.getMaxY()); ++y) {
        for (int x = static_cast<int>(source.getMinX()); x < static_cast<int>(source.getMaxX()); ++x) {
            // The comparisons add 0 or 1, so both totals are pixel counts.
            fill += b.atlas.fillAt(x, y) > 128;
            outlineOnly += b.atlas.outlineAt(x, y) > 128 && b.atlas.fillAt(x, y) == 0;
            // The outline channel also covers the letter's own shape, so it is at least as strong
            // as the fill at every pixel and leaves no gap between the two.
            EXPECT_GE(b.atlas.outlineAt(x, y), b.atlas.fillAt(x, y));
        }
    }
    EXPECT_GT(fill, 0);
    EXPECT_GT(outlineOnly, 0);
    // Without an outline size the channel reads 0, even at the middle of the picture.
    EXPECT_EQ(a.atlas.outlineAt(static_cast<int>(a.glyphs[0].source.getMidX()),
                                static_cast<int>(a.glyphs[0].source.getMidY())),
              0);
}

TEST_F(FreeTypeText, EveryQuadLiesInsideTheContentAndInkReachesItsEdges) {
    struct Case {
        const char* text;
        TextStyle style;
    };
    TextStyle wrapped = systemStyle(30);
    wrapped.maxLineWidth = 200;
    wrapped.hAlign = TextHAlign::Center;
    wrapped.outlineSize = 2;
    TextStyle boxed = systemStyle(30);
    boxed.dimensions = Size(300, 200);
    boxed.vAlign = TextVAlign::Center;
    const std::vector<Case> cases = {
        {"Dig deeper, then deeper still!", wrapped},
        {"ขุดให้ลึกกว่านี้! 挖得更深！ Jäger", wrapped},
        {"Quay j", systemStyle(50)},
        {"Boxed text", boxed},
    };
    for (const Case& c : cases) {
        const TextLayout result = layout(c.text, c.style);
        const Rect content(0, 0, result.contentSize.width, result.contentSize.height);
        // Starts from a real quad, because an empty rectangle at the origin could stretch the
        // union. A layout without glyphs makes at() throw and fails the test here.
        Rect drawn = result.glyphs.at(0).quad;
        for (const PlacedGlyph& glyph : result.glyphs) {
            drawn = drawn.unionWithRect(glyph.quad);
            EXPECT_GE(glyph.quad.getMinX(), -0.01f) << c.text;
            EXPECT_GE(glyph.quad.getMinY(), -0.01f) << c.text;
            EXPECT_LE(glyph.quad.getMaxX(), content.getMaxX() + 0.01f) << c.text;
            EXPECT_LE(glyph.quad.getMaxY(), content.getMaxY() + 0.01f) << c.text;
        }
        // A width of 0 means no fixed box was asked for, so the content size follows from the
        // text. The boxed style must get exactly its 300 by 200 back.
        if (c.style.dimensions.width == 0) {
            // Nothing but the ink and the line boxes makes up the content.
            float lines = 0;
            for (const LineMetrics& line : result.lines) lines = std::max(lines, line.left + line.width);
            // Ink can pass the end of its line's advance, through an outline for example, so the
            // content's right edge is the farther of the two.
            EXPECT_NEAR(content.getMaxX(), std::max(drawn.getMaxX(), lines), 0.01f) << c.text;
        } else {
            EXPECT_EQ(result.contentSize, c.style.dimensions);
        }
    }
}

// Han characters whose shape differs by region: the language picks the form.
TEST_F(FreeTypeText, LanguagePicksRegionalCjkForms) {
    auto glyphFor = [&](const char* language) {
        TextStyle style = systemStyle();
        style.language = language;
        const TextLayout result = layout("直骨", style);
        // ASSERT cannot be used in a lambda that returns a value; at() below stops a layout that
        // came out too short.
        EXPECT_EQ(result.glyphs.size(), 2u) << language;
        return std::make_pair(result.glyphs.at(0).glyphId, result.glyphs.at(1).glyphId);
    };
    const auto japanese = glyphFor("ja");
    // The pairs differ as soon as one of the two characters changes its glyph, so the regions need
    // not disagree on both.
    EXPECT_NE(japanese, glyphFor("zh-Hans"));
    EXPECT_NE(glyphFor("zh-Hans"), glyphFor("zh-Hant"));
}

// On a dense screen the pictures get the screen's pixels while the layout keeps its units.
TEST_F(FreeTypeText, PixelScaleSharpensPicturesWithoutMovingTheLayout) {
    TextStyle style = systemStyle(30);
    const TextLayout normal = layout("Dig 挖", style);
    style.pixelScale = 2.0f;
    const TextLayout dense = layout("Dig 挖", style);
    ASSERT_EQ(normal.glyphs.size(), dense.glyphs.size());
    EXPECT_NEAR(dense.contentSize.width, normal.contentSize.width, 1.0f);
    EXPECT_NEAR(dense.contentSize.height, normal.contentSize.height, 1.0f);
    for (std::size_t i = 0; i < normal.glyphs.size(); ++i) {
        EXPECT_NEAR(dense.glyphs[i].quad.getMidX(), normal.glyphs[i].quad.getMidX(), 1.0f) << i;
        // The source counts atlas pixels and the quad layout units: at scale 2, a quad 20 wide
        // needs a picture 40 wide.
        EXPECT_NEAR(dense.glyphs[i].source.size.width, 2 * dense.glyphs[i].quad.size.width, 0.01f) << i;
        EXPECT_NEAR(normal.glyphs[i].source.size.width, normal.glyphs[i].quad.size.width, 0.01f) << i;
    }
}

// Thai has no spaces between words: lines break where the dictionary finds word starts.
TEST_F(FreeTypeText, ThaiWrapsBetweenWords) {
    const std::vector<std::string> words = {"ขุด", "ให้", "ลึก", "กว่า", "นี้"};
    // One flag per letter, true where a new word starts. Words of 3, 3, 3, 4 and 3 letters give 3,
    // 6, 9 and 13; the start of the text is not marked.
    EXPECT_EQ(thaiWordBreaks(decodeUtf8("ขุดให้ลึกกว่านี้")),
              (std::vector<bool>{false, false, false, true, false, false, true, false, false, true, false,
                                 false, false, true, false, false}));
    std::string sentence;
    std::vector<int> wordStarts;
    for (const std::string& word : words) {
        // Counts code points, as firstLetter does, not bytes. Taken before the word is appended,
        // it gives 0, 3, 6, 9 and 13.
        wordStarts.push_back(static_cast<int>(decodeUtf8(sentence).size()));
        sentence += word;
    }
    TextStyle style = systemStyle(30);
    // Measured while the style has no width limit yet. The limit fits the first two words with 2
    // units to spare, so five words need more than two lines.
    style.maxLineWidth = layout("ขุดให้", style).contentSize.width + 2;
    const TextLayout result = layout(sentence, style);
    ASSERT_GT(result.lines.size(), 2u);
    for (const LineMetrics& line : result.lines) {
        EXPECT_NE(std::find(wordStarts.begin(), wordStarts.end(), line.firstLetter), wordStarts.end())
            << "a line starts inside a word at letter " << line.firstLetter;
        EXPECT_LE(line.width, style.maxLineWidth);
    }
}

TEST_F(FreeTypeText, WrapsRealTextWithinTheWidth) {
    TextStyle style = systemStyle(30);
    style.maxLineWidth = 150;
    // These break in three ways: at spaces, between ideographs, and inside a single word that is
    // too long for any line.
    for (const char* text :
         {"Dig deeper, then deeper still!", "我们一起挖得更深更深更深", "Supercalifragilistic"}) {
        const TextLayout result = layout(text, style);
        EXPECT_GT(result.lines.size(), 1u) << text;
        for (const LineMetrics& line : result.lines) EXPECT_LE(line.width, 150.0f) << text;
    }
}

}  // namespace
}  // namespace engine

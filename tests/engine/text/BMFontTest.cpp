/*
 * Checks how .fnt text becomes a font description and how strings are laid out with it. Five of
 * the tests parse a string held in memory, then look at the parsed fields or the log, or pass the
 * font on to the layout function. The last one writes a real file and loads it through FileUtils,
 * because page names are resolved against the file's folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/text/BMFont.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

// A three-letter font on one 64x64 page: 'A' (kerned against 'V'), 'V', and a space.
constexpr const char* kFixture =
    R"(info face="Tiny Sans" size=16 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=1,1
common lineHeight=20 base=15 scaleW=64 scaleH=64 pages=1 packed=0
page id=0 file="tiny_0.png"
chars count=3
char id=65   x=0     y=0     width=10    height=12    xoffset=1     yoffset=3    xadvance=11    page=0  chnl=15
char id=86   x=12    y=0     width=10    height=12    xoffset=0     yoffset=3    xadvance=10    page=0  chnl=15
char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0    xadvance=5     page=0  chnl=15
kernings count=1
kerning first=65  second=86  amount=-2
)";

TEST(BMFont, ParsesInfoCommonPagesCharsAndKernings) {
    const auto font = parseBMFont(kFixture, "tiny.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "Tiny Sans");
    EXPECT_EQ(font->size, 16);
    EXPECT_EQ(font->lineHeight, 20);
    EXPECT_EQ(font->base, 15);
    EXPECT_EQ(font->scaleW, 64);
    ASSERT_EQ(font->pages, std::vector<std::string>{"tiny_0.png"});
    ASSERT_EQ(font->chars.size(), 3u);
    const BMFontChar& v = font->chars.at(U'V');
    EXPECT_EQ(v.x, 12);
    EXPECT_EQ(v.width, 10);
    EXPECT_EQ(v.yOffset, 3);
    EXPECT_EQ(v.xAdvance, 10);
    EXPECT_EQ(font->kernings.at({U'A', U'V'}), -2);
}

TEST(BMFont, LaysOutWithOffsetsKerningAndBaseline) {
    const auto font = parseBMFont(kFixture, "tiny.fnt");
    ASSERT_TRUE(font);
    const TextLayout layout = layoutBMFontText(*font, "AV A", TextStyle{});
    ASSERT_EQ(layout.glyphs.size(), 3u);
    ASSERT_EQ(layout.lines.size(), 1u);
    // The quads below share y 5 for another reason: 20 less yoffset 3 less height 12. Offsets in
    // the file count down from the top of the line, while layout y counts up from its bottom.
    EXPECT_FLOAT_EQ(layout.lines[0].baseline, 5);  // 20 high, 15 of it above the baseline.
    // 'A' at xoffset 1; 'V' one advance on, pulled back by the kerning; 'A' after a space.
    EXPECT_EQ(layout.glyphs[0].quad, Rect(1, 5, 10, 12));
    // The pen stands at 11 after 'A', the kerning takes 2 off and 'V' has xoffset 0, which gives
    // 9.
    EXPECT_EQ(layout.glyphs[1].quad, Rect(9, 5, 10, 12));
    // 'V' moves the pen from 9 to 19, the space to 24, and xoffset 1 puts the quad at 25. The last
    // advance of 11 ends at 35, the content width.
    EXPECT_EQ(layout.glyphs[2].quad, Rect(25, 5, 10, 12));
    EXPECT_EQ(layout.glyphs[1].source, Rect(12, 0, 10, 12));
    // The space keeps its entry in letters, so letter indexes match the text although glyphs has
    // one entry fewer.
    EXPECT_TRUE(layout.letters[2].glyphs.empty());
    EXPECT_EQ(layout.contentSize, Size(35, 20));
    EXPECT_TRUE(layout.missingCodePoints.empty());
}

TEST(BMFont, WrapsAndReportsCharactersTheFontLacks) {
    const auto font = parseBMFont(kFixture, "tiny.fnt");
    ASSERT_TRUE(font);
    TextStyle style;
    // "AV" takes 19 and a second "AV" after the space would end at 43, so the line has to break at
    // the space.
    style.maxLineWidth = 25;
    const TextLayout layout = layoutBMFontText(*font, "AV AVZ", style);
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.missingCodePoints, std::vector<char32_t>{U'Z'});
}

struct BadFile {
    const char* name;
    const char* text;
    const char* logged;
};

TEST(BMFont, RefusesFilesItCannotUseWithALogLine) {
    // The "no pages" case has a usable common line so that parsing gets as far as the page check.
    // A line height of 0 is reported just like a missing common line.
    const std::vector<BadFile> cases = {
        {"empty", "", "no 'common'"},
        {"not a font", "<?xml version=\"1.0\"?><font/>", "no 'common'"},
        {"no pages", "common lineHeight=20 base=15 pages=0\nchar id=65 x=0 y=0 width=1 height=1", "no pages"},
        {"zero line height", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"", "no 'common'"},
    };
    for (const BadFile& c : cases) {
        // Made anew for each case, so the count of one line below covers that case alone.
        testsupport::LogCapture log;
        EXPECT_FALSE(parseBMFont(c.text, "bad.fnt")) << c.name;
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find("bad.fnt"), std::string::npos) << c.name;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.name << ": " << lines[0];
    }
}

TEST(BMFont, TolerantOfOddButReadableLines) {
    // Unquoted values, CRLF line ends, unknown tags, a char on a page that does not exist.
    testsupport::LogCapture log;
    // If the carriage returns were kept, the page name would no longer equal "p.png". The char on
    // page 7 is kept, moved to page 0 and logged.
    const auto font = parseBMFont(
        "info face=Plain size=8\r\ncommon lineHeight=10 base=8 pages=1\r\npage id=0 file=p.png\r\n"
        "mystery a=1\r\nchar id=66 x=1 y=2 width=3 height=4 page=7\r\n",
        "odd.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "Plain");
    EXPECT_EQ(font->pages, std::vector<std::string>{"p.png"});
    EXPECT_EQ(font->chars.at(U'B').page, 0);
    EXPECT_TRUE(log.contains("page 7"));
    EXPECT_EQ(font->chars.at(U'B').height, 4);
}

TEST(BMFont, LoadResolvesPagesNextToTheFile) {
    const auto folder = std::filesystem::temp_directory_path() / ("bmfont-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "fonts");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is loaded.
    std::ofstream(folder / "fonts" / "tiny.fnt") << kFixture;
    FileUtils::getInstance()->reset();
    FileUtils::getInstance()->setResourceRoot(folder.string());
    const auto font = loadBMFont("fonts/tiny.fnt");
    // Reset and clean up before the first ASSERT, which returns from the test on failure and would
    // leave the resource root set for later tests.
    FileUtils::getInstance()->reset();
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pages.at(0), (folder / "fonts" / "tiny_0.png").string());
}

}  // namespace
}  // namespace engine

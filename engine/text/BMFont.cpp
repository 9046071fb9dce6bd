/*
 * Reads the text form of a BMFont description and lays out strings with it. parseBMFont cuts the
 * text into lines, splitLine turns a line into a tag and its values, and the tag decides which
 * part of BMFontData they fill; consistency is checked once the whole text is read. loadBMFont
 * adds file lookup and makes page names into paths. layoutBMFontText places glyphs group by group
 * on a baseline and leaves line breaking and alignment to arrangeLines.
 */
#include "engine/text/BMFont.h"

#include <charconv>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/text/CharacterClasses.h"
#include "engine/text/LineLayout.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Sizes, positions and offsets of a font far larger than any texture; ids have their own range.
constexpr int kMaxField = 1 << 20;
constexpr int kMaxCodePoint = 0x10FFFF;

// One line of the file: a tag and key=value pairs, values optionally quoted.
struct FntLine {
    // Tag and values are views into the parsed text, so a line must not outlive it; what the font
    // keeps is copied into strings.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    // With a repeated key the first one counts.
    std::optional<std::string_view> get(std::string_view key) const {
        for (const auto& [k, v] : values) {
            if (k == key) return v;
        }
        return std::nullopt;
    }
    // Values outside [lowest, highest] (or not numbers) give `fallback`: layout adds and subtracts
    // these fields, so only a range well inside int keeps that arithmetic defined.
    int getInt(std::string_view key, int fallback = 0, int lowest = -kMaxField,
               int highest = kMaxField) const {
        const auto value = get(key);
        if (!value) return fallback;
        long long result = 0;
        const char* begin = value->data();
        const char* end = value->data() + value->size();
        // std::from_chars accepts a minus sign but not a plus.
        if (begin != end && *begin == '+') ++begin;
        const auto [next, status] = std::from_chars(begin, end, result);
        // Parsing into long long lets a number such as 3000000000 be read and then refused by the
        // range instead of overflowing int. Text after the digits is ignored: "12px" gives 12.
        if (status != std::errc() || next == begin || result < lowest || result > highest) return fallback;
        return static_cast<int>(result);
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits `char id=65 file="a b.png"` into the tag `char` and the pairs id, 65 and file, a b.png.
// Quotes are removed, and blanks inside them belong to the value.
FntLine splitLine(std::string_view line) {
    FntLine out;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) ++i;
    };
    skipBlanks();
    const std::size_t tagStart = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    out.tag = line.substr(tagStart, i - tagStart);
    while (true) {
        skipBlanks();
        if (i >= line.size()) break;
        const std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isBlank(line[i])) ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=') continue;  // A bare word: nothing to keep.
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line as its value.
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = end == line.size() ? end : end + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < line.size() && !isBlank(line[i])) ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        out.values.emplace_back(key, value);
    }
    return out;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // Keeps the slash, so that a page name can be appended directly: "fonts/a.fnt" gives "fonts/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::optional<BMFontData> parseBMFont(std::string_view text, const std::string& source) {
    BMFontData font;
    bool sawCommon = false;
    int declaredPages = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const FntLine line = splitLine(text.substr(start, end - start));
        // After a last line without a newline this lands one past the end, which ends the loop.
        start = end + 1;
        if (line.tag == "info") {
            font.face = std::string(line.get("face").value_or(""));
            font.size = line.getInt("size");
        } else if (line.tag == "common") {
            sawCommon = true;
            font.lineHeight = line.getInt("lineHeight");
            font.base = line.getInt("base");
            font.scaleW = line.getInt("scaleW");
            font.scaleH = line.getInt("scaleH");
            declaredPages = line.getInt("pages", 1);
        } else if (line.tag == "page") {
            // The default of -1 lies outside the accepted range, so a missing, malformed or too
            // large id ends up as the same refusal. The limit of 255 also bounds the resize below.
            const int id = line.getInt("id", -1, 0, 255);
            const auto file = line.get("file");
            if (id < 0 || id > 255 || !file) {
                logWarning("BMFont %s: page line without a usable id or file", source.c_str());
                continue;
            }
            // Pages may come in any order. If id 2 comes first, the list gets three entries, and 0
            // and 1 stay empty until their own lines fill them.
            if (static_cast<int>(font.pages.size()) <= id) font.pages.resize(id + 1);
            font.pages[id] = std::string(*file);
        } else if (line.tag == "char") {
            const int id = line.getInt("id", -1, 0, kMaxCodePoint);
            if (id < 0) continue;
            BMFontChar c;
            c.x = line.getInt("x");
            c.y = line.getInt("y");
            c.width = line.getInt("width");
            c.height = line.getInt("height");
            c.xOffset = line.getInt("xoffset");
            c.yOffset = line.getInt("yoffset");
            c.xAdvance = line.getInt("xadvance");
            c.page = line.getInt("page");
            // A later line for the same id replaces the earlier one.
            font.chars[static_cast<char32_t>(id)] = c;
        } else if (line.tag == "kerning") {
            const int first = line.getInt("first", -1, 0, kMaxCodePoint);
            const int second = line.getInt("second", -1, 0, kMaxCodePoint);
            if (first >= 0 && second >= 0) {
                font.kernings[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] =
                    line.getInt("amount");
            }
        }
    }
    if (!sawCommon || font.lineHeight <= 0) {
        logWarning("BMFont %s: no 'common' line with a line height; not a BMFont text file", source.c_str());
        return std::nullopt;
    }
    if (font.pages.empty()) {
        logWarning("BMFont %s: no pages", source.c_str());
        return std::nullopt;
    }
    // A wrong count is only reported; the pages actually listed are the ones used.
    if (declaredPages != static_cast<int>(font.pages.size())) {
        logWarning("BMFont %s: %d pages declared, %zu listed", source.c_str(), declaredPages,
                   font.pages.size());
    }
    // Checked only now because a char line may stand before the page line it refers to. Afterwards
    // c.page is a valid index into font.pages.
    for (auto& [id, c] : font.chars) {
        if (c.page < 0 || c.page >= static_cast<int>(font.pages.size()) || font.pages[c.page].empty()) {
            logWarning("BMFont %s: char %u on missing page %d; drawn from page 0", source.c_str(),
                       static_cast<unsigned>(id), c.page);
            c.page = 0;
        }
    }
    return font;
}

std::optional<BMFontData> loadBMFont(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    if (path.empty()) {
        logWarning("BMFont file not found: %s", fntFile.c_str());
        return std::nullopt;
    }
    auto font = parseBMFont(files->getStringFromFile(path), fntFile);
    if (font) {
        // Page names are relative to the .fnt file: "a.png" named in "/res/fonts/a.fnt" becomes
        // "/res/fonts/a.png". Absolute names and empty gaps stay as they are.
        const std::string folder = folderOf(path);
        for (std::string& page : font->pages) {
            if (!page.empty() && !FileUtils::isAbsolutePath(page)) page = folder + page;
        }
    }
    return font;
}

TextLayout layoutBMFontText(const BMFontData& font, std::string_view utf8, const TextStyle& style) {
    ShapedText shaped;
    shaped.codePoints = decodeUtf8(utf8);
    shaped.ascent = static_cast<float>(font.base);
    // The line height is split at the baseline: 32 with a base of 26 gives an ascent of 26 and a
    // descent of 6.
    shaped.descent = static_cast<float>(font.lineHeight - font.base);
    std::vector<char32_t> missing;
    char32_t previous = 0;
    for (const LetterRange& range : groupLetters(shaped.codePoints)) {
        ShapedGroup group;
        group.firstLetter = range.first;
        group.letterCount = range.count;
        // Glyph positions are relative to their own group, so arrangeLines can place a group
        // without touching its glyphs.
        float pen = 0.0f;
        for (int i = range.first; i < range.first + range.count; ++i) {
            const char32_t c = shaped.codePoints[i];
            // Such characters draw nothing and take no width, but their group is still added
            // below, so its letters stay accounted for.
            if (isNewline(c) || isInvisibleFormat(c)) continue;
            const auto found = font.chars.find(c == '\t' ? U' ' : c);
            if (found == font.chars.end()) {
                // A character the font lacks takes no room and is noted once per occurrence.
                // `previous` is left alone, so the next letter is kerned against the last one
                // found.
                missing.push_back(c);
                continue;
            }
            const auto kerning = font.kernings.find({previous, c});
            if (kerning != font.kernings.end()) {
                // Kerning moves the letter against the one before, which sits in the previous group.
                if (i == range.first && !shaped.groups.empty()) {
                    shaped.groups.back().advance += static_cast<float>(kerning->second);
                } else {
                    pen += static_cast<float>(kerning->second);
                }
            }
            previous = c;
            const BMFontChar& ch = found->second;
            // A character without an area, typically the space, gets no glyph but still advances
            // the pen.
            if (ch.width > 0 && ch.height > 0) {
                ShapedGlyph glyph;
                glyph.letter = i;
                glyph.glyphId = static_cast<std::uint32_t>(c);
                // yOffset counts down from the top of the line, while the quad's y counts up from
                // the baseline to the glyph's lower edge. With base 26, yOffset 6 and height 20, y
                // is 0 and the glyph stands on the baseline; with yOffset 10 it is -4 and hangs
                // below.
                glyph.quad = Rect(pen + static_cast<float>(ch.xOffset),
                                  static_cast<float>(font.base - ch.yOffset - ch.height),
                                  static_cast<float>(ch.width), static_cast<float>(ch.height));
                glyph.source = Rect(static_cast<float>(ch.x), static_cast<float>(ch.y),
                                    static_cast<float>(ch.width), static_cast<float>(ch.height));
                glyph.page = ch.page;
                group.glyphs.push_back(glyph);
            }
            // Marks in a .fnt have their own advance; letting them advance is the font's call.
            pen += static_cast<float>(ch.xAdvance);
        }
        // Not necessarily final: kerning of the next group's first letter may still change it.
        group.advance = pen;
        shaped.groups.push_back(std::move(group));
    }
    TextLayout layout = arrangeLines(shaped, style);
    // Page numbers in the glyphs index this list, so it is passed on whole and in the same order.
    layout.pages = font.pages;
    layout.fonts = {font.face};
    layout.missingCodePoints = std::move(missing);
    return layout;
}

}  // namespace engine

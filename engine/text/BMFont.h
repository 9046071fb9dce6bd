// BMFont text-format (.fnt) fonts: parsing, and layout of text with their pre-drawn glyphs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/text/TextLayout.h"

namespace engine {

struct BMFontChar {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0;  // From the pen to the glyph's top-left, y down from the line top.
    int xAdvance = 0;
    int page = 0;
};

struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;  // Line top to baseline.
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;  // Picture files, as written in the .fnt (relative to it).
    std::unordered_map<char32_t, BMFontChar> chars;
    std::map<std::pair<char32_t, char32_t>, int> kernings;
};

// `source` names the file in log lines. Unknown tags and keys are skipped; a file without a
// usable `common` line or without pages is refused (logged, nullopt).
std::optional<BMFontData> parseBMFont(std::string_view text, const std::string& source);

// Reads through FileUtils; page paths come back resolved against the .fnt's folder.
std::optional<BMFontData> loadBMFont(const std::string& fntFile);

// Lays out text with a parsed font. The style's font and outline are ignored; characters the
// font lacks are reported as missing and take no space.
TextLayout layoutBMFontText(const BMFontData& font, std::string_view utf8, const TextStyle& style);

}  // namespace engine

// What text layout produces: placed glyph quads per letter, line metrics, the content size and
// the glyph pictures. Shared by every rasteriser (FreeType, BMFont, later the browser's canvas).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Size.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// Which font to use: a font file (TrueType/OpenType, found through FileUtils) or a system font
// by name. Either way the fallback chain follows it for characters the font lacks.
struct FontRequest {
    enum class Kind { File, System };
    Kind kind = Kind::System;
    std::string name;  // Empty system name: the first font of the fallback chain.
};

struct TextStyle {
    FontRequest font;
    float fontSize = 24.0f;
    // Lines wrap at this width; 0 = only at newlines.
    float maxLineWidth = 0.0f;
    // A fixed box: alignment happens inside it and it is the content size. A zero side follows
    // the text. A non-zero width also wraps (at the smaller of it and maxLineWidth).
    Size dimensions;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    // Distance between baselines; 0 = the fonts' own (ascent + descent).
    float lineHeight = 0.0f;
    // Extra space after every letter of a line but the last.
    float additionalKerning = 0.0f;
    // Outline thickness; quads and content grow by it on every side of the ink.
    float outlineSize = 0.0f;
    // Atlas pixels per layout unit: the screen's density, so that glyphs are drawn at the
    // resolution they are seen at. Geometry stays in units; `source` rects are in pixels.
    float pixelScale = 1.0f;
    // Transparent pixels kept around every glyph picture in the atlas beyond the usual one, so
    // that a blurred shadow can sample past a glyph's edge without reaching its neighbour.
    int glyphPadding = 0;
    // BCP 47 tag ("zh-Hans", "zh-Hant", "ja", "ko", "vi"...): picks the regional glyph forms of
    // CJK fonts. Empty: the process default (setDefaultTextLanguage).
    std::string language;
};

// One glyph picture placed in the layout. Layout space: origin at the lower-left corner of the
// content, y up. `source` is in pixels of the picture's page, origin top-left, y down.
struct PlacedGlyph {
    int letter = 0;  // Index of the code point this glyph belongs to.
    int line = 0;
    std::uint32_t glyphId = 0;
    int font = 0;  // Index into TextLayout::fonts.
    Rect quad;
    Rect source;
    int page = 0;  // BMFont page; always 0 for a rasterised atlas.
};

// Every code point of the text gets a slot; it holds the glyphs drawn for it (none for spaces,
// newlines and characters that a ligature folded into the previous one).
struct LetterSlot {
    std::vector<int> glyphs;  // Indices into TextLayout::glyphs.
    int line = 0;
    char32_t codePoint = 0;
};

struct LineMetrics {
    float left = 0.0f;      // Where the line starts after alignment.
    float width = 0.0f;     // Advance width, trailing spaces excluded.
    float baseline = 0.0f;  // In layout space.
    int firstLetter = 0;
    int letterCount = 0;
};

// Two bytes per pixel, rows top to bottom: fill coverage, then outline coverage (the outline
// covers the fill; 0 everywhere without an outline).
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width == 0 || height == 0; }
    std::uint8_t fillAt(int x, int y) const { return pixels[(y * width + x) * 2]; }
    std::uint8_t outlineAt(int x, int y) const { return pixels[(y * width + x) * 2 + 1]; }
};

struct TextLayout {
    Size contentSize;
    std::vector<PlacedGlyph> glyphs;
    std::vector<LetterSlot> letters;
    std::vector<LineMetrics> lines;
    // The font chain of this layout, first font first (paths; the face name for BMFont);
    // PlacedGlyph::font indexes it.
    std::vector<std::string> fonts;
    // Pictures for rasterised fonts; empty for BMFont, whose pages are image files.
    GlyphAtlas atlas;
    std::vector<std::string> pages;
    // Code points that no font of the chain has: drawn as the missing-glyph box.
    std::vector<char32_t> missingCodePoints;
    // The requested font file when it was not found (the fallback chain drew instead); the
    // caller decides how often to say so.
    std::string missingFont;
};

}  // namespace engine

// Line layout shared by every rasteriser: shaped letter groups in, wrapped and aligned lines out.
#pragma once

#include <string>
#include <vector>

#include "engine/text/TextLayout.h"

namespace engine {

// A glyph relative to the pen where its group starts, on the baseline (y up).
struct ShapedGlyph {
    int letter = 0;
    std::uint32_t glyphId = 0;
    int font = 0;
    Rect quad;
    Rect source;
    int page = 0;
};

// A base letter with the marks that extend it: wrapping never splits one.
struct ShapedGroup {
    int firstLetter = 0;
    int letterCount = 1;
    float advance = 0.0f;
    std::vector<ShapedGlyph> glyphs;
};

struct ShapedText {
    std::u32string codePoints;
    std::vector<ShapedGroup> groups;  // In reading order, covering every code point once.
    // Further places (per code point) where a line may break before a group, such as Thai word
    // starts; empty or shorter than the text: none beyond the usual rules.
    std::vector<bool> breakBefore;
    float ascent = 0.0f;   // Above the baseline, positive.
    float descent = 0.0f;  // Below the baseline, positive.
};

// [first, first + count) code point ranges of the groups of `text`.
struct LetterRange {
    int first = 0;
    int count = 1;
};
std::vector<LetterRange> groupLetters(const std::u32string& text);

// Wraps, aligns and measures. The content size is the box of the lines and of every quad
// (outline included), unless `style.dimensions` fixes a side.
TextLayout arrangeLines(const ShapedText& shaped, const TextStyle& style);

}  // namespace engine

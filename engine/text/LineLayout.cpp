/*
 * Turns shaped letter groups into placed lines in two stages. breakLines first cuts the groups
 * into spans, at newlines and where the wrap width is exceeded; arrangeLines then measures each
 * span, aligns it in the box and places its glyph quads. Widths must be known for all lines before
 * any is aligned, because a free box width is the widest line. A last step moves everything so
 * that the content's lower-left corner is the origin.
 */
#include "engine/text/LineLayout.h"

#include <algorithm>
#include <limits>

#include "engine/text/CharacterClasses.h"

namespace engine {

namespace {

// Advances are sums of floats; a line that fits exactly must not wrap by rounding.
constexpr float kFitTolerance = 0.01f;

struct LineSpan {
    int firstGroup = 0;
    int endGroup = 0;  // Exclusive.
};

// The smaller of the two limits wins: maxLineWidth 300 in a box 200 wide wraps at 200. With
// neither set the width is infinite and just newlines break.
float wrapWidthOf(const TextStyle& style) {
    float width = style.maxLineWidth > 0.0f ? style.maxLineWidth : std::numeric_limits<float>::infinity();
    if (style.dimensions.width > 0.0f) width = std::min(width, style.dimensions.width);
    return width;
}

char32_t firstCodePoint(const ShapedText& shaped, const ShapedGroup& group) {
    return shaped.codePoints[group.firstLetter];
}

// Groups without an advance get no extra space, so they don't push the pen.
float kerningAfter(const ShapedGroup& group, const TextStyle& style) {
    return group.advance > 0.0f ? style.additionalKerning : 0.0f;
}

// Walks the groups once, remembering the latest place where the current line may break. With
// advances of 30, a wrap width of 100 and a break allowed before group 3, that group would end at
// 120, so the line becomes groups 0 to 2 and group 3 starts the next at pen 0.
std::vector<LineSpan> breakLines(const ShapedText& shaped, const TextStyle& style) {
    const float wrapWidth = wrapWidthOf(style);
    const auto& groups = shaped.groups;
    const int count = static_cast<int>(groups.size());
    std::vector<LineSpan> lines;
    int lineStart = 0;
    int lastBreak = -1;
    float pen = 0.0f;
    // Measures again the groups that a break carries over to the new line.
    auto penFrom = [&](int from, int to) {
        float x = 0.0f;
        for (int g = from; g < to; ++g) x += groups[g].advance + kerningAfter(groups[g], style);
        return x;
    };
    for (int g = 0; g < count; ++g) {
        const char32_t c = firstCodePoint(shaped, groups[g]);
        if (isNewline(c)) {
            // The newline stays in the line it ends, so the spans cover every group without holes.
            lines.push_back({lineStart, g + 1});
            lineStart = g + 1;
            lastBreak = -1;
            pen = 0.0f;
            continue;
        }
        if (g > lineStart) {
            const ShapedGroup& previous = groups[g - 1];
            // The rule looks at the code point directly before the gap, which is the previous
            // group's last mark if it has any.
            const char32_t before = shaped.codePoints[previous.firstLetter + previous.letterCount - 1];
            const auto first = static_cast<std::size_t>(groups[g].firstLetter);
            // The flags may be fewer than the letters; those beyond the end count as false.
            const bool dictionaryBreak = first < shaped.breakBefore.size() && shaped.breakBefore[first];
            if (canBreakBetween(before, c) || dictionaryBreak) lastBreak = g;
        }
        // Spaces hang past the edge; only ink-bearing letters force a break.
        while (!isLineSpace(c) && g > lineStart && pen + groups[g].advance > wrapWidth + kFitTolerance) {
            // Break at the last opportunity; a word longer than the line breaks between letters.
            const int breakAt = lastBreak > lineStart ? lastBreak : g;
            // Runs at most twice per group: after a break at an earlier opportunity lastBreak is
            // cleared, so a second break falls at g itself and ends the loop. The g > lineStart
            // test lets a group wider than the line stand alone on it.
            lines.push_back({lineStart, breakAt});
            lineStart = breakAt;
            lastBreak = -1;
            pen = penFrom(lineStart, g);
        }
        pen += groups[g].advance + kerningAfter(groups[g], style);
    }
    // Also after a final newline: that empty line takes its height like any other.
    if (count > 0) lines.push_back({lineStart, count});
    return lines;
}

}  // namespace

std::vector<LetterRange> groupLetters(const std::u32string& text) {
    std::vector<LetterRange> ranges;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        // A mark at the start of the text or right after a newline has no base letter to join and
        // opens its own group. A letter, its mark and another letter give {0, 2} and {2, 1}.
        const bool extends =
            !ranges.empty() && extendsPreviousLetter(text[i]) && !isNewline(text[ranges.back().first]);
        if (extends) {
            ++ranges.back().count;
        } else {
            ranges.push_back({i, 1});
        }
    }
    return ranges;
}

TextLayout arrangeLines(const ShapedText& shaped, const TextStyle& style) {
    TextLayout layout;
    layout.letters.resize(shaped.codePoints.size());
    for (std::size_t i = 0; i < shaped.codePoints.size(); ++i)
        layout.letters[i].codePoint = shaped.codePoints[i];

    const std::vector<LineSpan> spans = breakLines(shaped, style);
    const float fontHeight = shaped.ascent + shaped.descent;
    const float lineHeight = style.lineHeight > 0.0f ? style.lineHeight : fontHeight;

    // Pen positions and widths first: alignment needs the widest line.
    std::vector<std::vector<float>> pens(spans.size());
    float widest = 0.0f;
    layout.lines.resize(spans.size());
    for (std::size_t l = 0; l < spans.size(); ++l) {
        float pen = 0.0f;
        float width = 0.0f;
        for (int g = spans[l].firstGroup; g < spans[l].endGroup; ++g) {
            const ShapedGroup& group = shaped.groups[g];
            pens[l].push_back(pen);
            const char32_t c = firstCodePoint(shaped, group);
            // Measures to the right edge of the last visible group. Trailing spaces and the
            // kerning after the last letter drop out, while spaces before a visible letter count
            // through the pen.
            if (!isLineSpace(c) && !isNewline(c)) width = std::max(width, pen + group.advance);
            pen += group.advance + kerningAfter(group, style);
        }
        LineMetrics& line = layout.lines[l];
        line.width = width;
        // The empty line after a final newline has no groups to read, so its letter range stays at
        // 0, 0.
        if (spans[l].endGroup > spans[l].firstGroup) {
            const ShapedGroup& first = shaped.groups[spans[l].firstGroup];
            const ShapedGroup& last = shaped.groups[spans[l].endGroup - 1];
            line.firstLetter = first.firstLetter;
            // Counts the marks of the last group: groups starting at letters 5 to 8, the last
            // holding two, give 8 + 2 - 5 = 5.
            line.letterCount = last.firstLetter + last.letterCount - first.firstLetter;
        }
        widest = std::max(widest, width);
    }

    const float boxWidth = style.dimensions.width > 0.0f ? style.dimensions.width : widest;
    const float blockHeight = lineHeight * static_cast<float>(spans.size());
    const float boxHeight = style.dimensions.height > 0.0f ? style.dimensions.height : blockHeight;
    // Since y points up, the top of the block is its largest y. A block of 60 centred in a box of
    // 100 starts at 80, leaving 20 above and below.
    float blockTop = boxHeight;
    if (style.vAlign == TextVAlign::Center) blockTop = (boxHeight + blockHeight) * 0.5f;
    if (style.vAlign == TextVAlign::Bottom) blockTop = blockHeight;

    // Starting from the box rather than from the ink keeps the content at least as large as the
    // box.
    float inkMinX = 0.0f, inkMinY = 0.0f, inkMaxX = boxWidth, inkMaxY = boxHeight;
    for (std::size_t l = 0; l < spans.size(); ++l) {
        LineMetrics& line = layout.lines[l];
        const float slack = boxWidth - line.width;
        line.left = style.hAlign == TextHAlign::Left     ? 0.0f
                    : style.hAlign == TextHAlign::Center ? slack * 0.5f
                                                         : slack;
        // Extra line height is split evenly above and below the font's own height. With ascent 16,
        // descent 4, line height 30 and a block top of 60, the baselines are 39 and 9.
        line.baseline =
            blockTop - lineHeight * static_cast<float>(l) - (lineHeight - fontHeight) * 0.5f - shaped.ascent;
        for (int g = spans[l].firstGroup; g < spans[l].endGroup; ++g) {
            const ShapedGroup& group = shaped.groups[g];
            for (int k = group.firstLetter; k < group.firstLetter + group.letterCount; ++k) {
                layout.letters[k].line = static_cast<int>(l);
            }
            const Vec2 origin(line.left + pens[l][g - spans[l].firstGroup], line.baseline);
            for (const ShapedGlyph& glyph : group.glyphs) {
                PlacedGlyph placed;
                placed.letter = glyph.letter;
                placed.line = static_cast<int>(l);
                placed.glyphId = glyph.glyphId;
                placed.font = glyph.font;
                placed.quad = Rect(glyph.quad.origin + origin, glyph.quad.size);
                placed.source = glyph.source;
                placed.page = glyph.page;
                inkMinX = std::min(inkMinX, placed.quad.getMinX());
                inkMinY = std::min(inkMinY, placed.quad.getMinY());
                inkMaxX = std::max(inkMaxX, placed.quad.getMaxX());
                inkMaxY = std::max(inkMaxY, placed.quad.getMaxY());
                // The index is taken before the push below, so it names the glyph about to be
                // added.
                layout.letters[glyph.letter].glyphs.push_back(static_cast<int>(layout.glyphs.size()));
                layout.glyphs.push_back(placed);
            }
        }
    }

    // A fixed box is the content whatever spills out of it; a free side grows to hold all ink.
    if (style.dimensions.width > 0.0f) inkMinX = 0.0f, inkMaxX = boxWidth;
    if (style.dimensions.height > 0.0f) inkMinY = 0.0f, inkMaxY = boxHeight;
    // Ink reaching 2 units left of the box moves everything right by 2. A fixed side has its
    // minimum reset to 0 and does not shift.
    const Vec2 shift(-inkMinX, -inkMinY);
    for (PlacedGlyph& glyph : layout.glyphs) glyph.quad.origin += shift;
    for (LineMetrics& line : layout.lines) {
        line.left += shift.x;
        line.baseline += shift.y;
    }
    layout.contentSize = spans.empty() ? Size(style.dimensions.width, style.dimensions.height)
                                       : Size(inkMaxX - inkMinX, inkMaxY - inkMinY);
    return layout;
}

}  // namespace engine

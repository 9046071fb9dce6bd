/*
 * Answers line layout's questions about single characters and pairs, partly by searching small
 * constant tables of code point ranges. extendsPreviousLetter and canBreakBetween read the tables,
 * while the space, newline and format tests compare code points directly. canBreakBetween builds
 * on the simpler tests and settles the cases in a fixed order, in which the first rule that
 * applies wins.
 */
#include "engine/text/CharacterClasses.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {

using Range = std::pair<char32_t, char32_t>;

// A linear search with both ends included, so the tables need no sorting and a single character is
// written as a range with equal ends.
template <std::size_t N>
bool inRanges(const std::array<Range, N>& ranges, char32_t c) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const Range& r) { return c >= r.first && c <= r.second; });
}

// clang-format off
constexpr std::array kExtending = {
    Range{0x0300, 0x036F},    // Combining diacritics (Vietnamese in decomposed form).
    Range{0x0483, 0x0489},    // Cyrillic combining marks.
    Range{0x0E31, 0x0E31},    // Thai vowels above and below, tone marks.
    Range{0x0E34, 0x0E3A},
    Range{0x0E47, 0x0E4E},
    Range{0x0EB1, 0x0EB1},    // Lao, alike.
    Range{0x0EB4, 0x0EBC},
    Range{0x0EC8, 0x0ECD},
    Range{0x1160, 0x11FF},    // Hangul medial and final jamo.
    Range{0x1AB0, 0x1AFF},    // Further combining diacritics.
    Range{0x1DC0, 0x1DFF},
    Range{0x200C, 0x200D},    // Joiners.
    Range{0x20D0, 0x20FF},    // Combining marks for symbols.
    Range{0x3099, 0x309A},    // Kana voicing marks.
    Range{0xFE00, 0xFE0F},    // Variation selectors.
    Range{0xFE20, 0xFE2F},
    Range{0xE0100, 0xE01EF},
};
// clang-format on

constexpr std::array kIdeographic = {
    Range{0x2E80, 0x2FFF}, Range{0x3040, 0x309F}, Range{0x30A0, 0x30FF}, Range{0x3100, 0x31FF},
    Range{0x3400, 0x4DBF}, Range{0x4E00, 0x9FFF}, Range{0xF900, 0xFAFF}, Range{0x20000, 0x3FFFF},
    Range{0x3000, 0x303F}, Range{0xFF00, 0xFFEF},
};

// Never at the start of a line: closing marks, small kana, the prolonged sound mark.
constexpr std::array kNoBreakBefore = {
    Range{0x3001, 0x3002}, Range{0x3009, 0x3009}, Range{0x300B, 0x300B}, Range{0x300D, 0x300D},
    Range{0x300F, 0x300F}, Range{0x3011, 0x3011}, Range{0x3015, 0x3015}, Range{0x3017, 0x3017},
    Range{0x3041, 0x3041}, Range{0x3043, 0x3043}, Range{0x3045, 0x3045}, Range{0x3047, 0x3047},
    Range{0x3049, 0x3049}, Range{0x3063, 0x3063}, Range{0x3083, 0x3083}, Range{0x3085, 0x3085},
    Range{0x3087, 0x3087}, Range{0x30A1, 0x30A1}, Range{0x30A3, 0x30A3}, Range{0x30A5, 0x30A5},
    Range{0x30A7, 0x30A7}, Range{0x30A9, 0x30A9}, Range{0x30C3, 0x30C3}, Range{0x30E3, 0x30E3},
    Range{0x30E5, 0x30E5}, Range{0x30E7, 0x30E7}, Range{0x30FB, 0x30FC}, Range{0x309D, 0x309E},
    Range{0x30FD, 0x30FE}, Range{0x3005, 0x3005}, Range{0xFF01, 0xFF01}, Range{0xFF09, 0xFF09},
    Range{0xFF0C, 0xFF0C}, Range{0xFF0E, 0xFF0E}, Range{0xFF1A, 0xFF1B}, Range{0xFF1F, 0xFF1F},
    Range{0xFF3D, 0xFF3D}, Range{0xFF5D, 0xFF5D}, Range{0x2026, 0x2026}, Range{'!', '!'},
    Range{')', ')'},       Range{',', ','},       Range{'.', '.'},       Range{':', ';'},
    Range{'?', '?'},       Range{']', ']'},       Range{'}', '}'},
};

// Never at the end of a line: opening brackets and quotes.
constexpr std::array kNoBreakAfter = {
    Range{0x3008, 0x3008}, Range{0x300A, 0x300A}, Range{0x300C, 0x300C}, Range{0x300E, 0x300E},
    Range{0x3010, 0x3010}, Range{0x3014, 0x3014}, Range{0x3016, 0x3016}, Range{0xFF08, 0xFF08},
    Range{0xFF3B, 0xFF3B}, Range{0xFF5B, 0xFF5B}, Range{'(', '('},       Range{'[', '['},
    Range{'{', '{'},
};

}  // namespace

bool extendsPreviousLetter(char32_t c) { return inRanges(kExtending, c); }

bool isLineSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// CR is not counted here but among the invisible characters, so a CR LF pair ends one line, not
// two.
bool isNewline(char32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }

bool isInvisibleFormat(char32_t c) {
    // Tab and line feed are kept out of the control range because layout acts on them: a tab is
    // drawn as a space and a line feed ends the line.
    return c == '\r' || c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           (c < 0x20 && c != '\t' && c != '\n');
}

bool canBreakBetween(char32_t before, char32_t after) {
    // Refusing a break before a space keeps it on the line it ends: in "a b" the break comes after
    // the space, not before.
    if (isLineSpace(after) || isNewline(after) || extendsPreviousLetter(after)) return false;
    // Decided before the punctuation tables, so a space followed by ')' still allows a break.
    if (isLineSpace(before) || before == 0x200B) return true;
    // Must come before the ideographic test: U+3002 lies inside the U+3000 to U+303F range there,
    // so without this line a full stop could open a line after a kanji.
    if (inRanges(kNoBreakBefore, after) || inRanges(kNoBreakAfter, before)) return false;
    if (before == '-' || before == 0x2010 || before == 0x2013) return true;
    // One ideographic side is enough: 'a' next to U+4E00 may break, 'a' next to 'b' may not.
    return inRanges(kIdeographic, before) || inRanges(kIdeographic, after);
}

}  // namespace engine

// The few Unicode properties line layout needs: what extends a letter, where a line may break.
// Small tables of our own so that every rasteriser (also one without HarfBuzz) breaks alike.
#pragma once

namespace engine {

// Combining marks, joiners and variation selectors: they belong to the letter before them, and
// a line never breaks in front of them.
bool extendsPreviousLetter(char32_t c);
bool isLineSpace(char32_t c);  // Spaces that hang at the end of a wrapped line.
bool isNewline(char32_t c);
// Code points that take no glyph of their own (joiners, selectors, control characters).
bool isInvisibleFormat(char32_t c);
// Whether a line may break between two letters (given as their first code points) when the
// text has to wrap. Spaces, CJK ideographs and kana, and hyphens give opportunities; CJK
// closing punctuation never starts a line and opening punctuation never ends one.
bool canBreakBetween(char32_t before, char32_t after);

}  // namespace engine

// Finding the words a text marks with square brackets, so that they can be shown highlighted:
// the brackets become spaces and the letters between them are listed by index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct BracketedWords {
    // The text with every "[" and "]" replaced by a space: same length, same letter indices.
    std::string text;
    // Indices (in letters, not bytes) of the letters between a "[" and the next "]".
    std::vector<int> highlighted;

    // A "[" inside an open span stays part of it; a "]" without a "[" still becomes a space. An
    // unclosed span runs to the end. Lead bytes decide letter lengths (below 0x80 one byte,
    // 0xC0-0xDF two, 0xF0-0xF7 four, any other three); a letter cut short by the end of the
    // text is the last one.
    static BracketedWords find(std::string_view text);
};

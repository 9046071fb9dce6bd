/*
 * Scans UTF-8 text letter by letter, tracking whether a bracket is open, and keeps byte offsets
 * and letter indices apart.
 */
#include "game/data/BracketedWords.h"

namespace {

std::size_t letterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC0 && lead <= 0xDF) return 2;
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    return 3;
}

}  // namespace

BracketedWords BracketedWords::find(std::string_view text) {
    BracketedWords result{std::string(text), {}};
    bool open = false;
    int index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        const std::size_t length = letterLength(static_cast<unsigned char>(text[at]));
        if (length == 1 && text[at] == ']') {
            result.text[at] = ' ';
            open = false;
        } else {
            // Tested before "[" opens the span, so the opening bracket itself is not listed:
            // "a[bc]d" gives "a bc d" with letters 2 and 3.
            if (open) result.highlighted.push_back(index);
            if (length == 1 && text[at] == '[') {
                result.text[at] = ' ';
                open = true;
            }
        }
        at += length;
    }
    return result;
}

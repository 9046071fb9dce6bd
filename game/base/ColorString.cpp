#include "game/base/ColorString.h"

#include <algorithm>

namespace color_string {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One decimal integer at `pos`, reduced modulo 256 as it is read: that is exactly its low
// 8 bits, whatever its length, with no overflow on the way.
bool readComponent(std::string_view text, std::size_t& pos, std::uint8_t& value) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !isDigit(text[pos])) return false;
    unsigned lowBits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        lowBits = (lowBits * 10u + static_cast<unsigned>(text[pos] - '0')) & 0xFFu;
        ++pos;
    }
    value = static_cast<std::uint8_t>(negative ? (256u - lowBits) & 0xFFu : lowBits);
    return true;
}

}  // namespace

Components parse(std::string_view text, int wanted) {
    Components result;
    wanted = std::clamp(wanted, 0, 4);
    std::size_t pos = 0;
    while (result.read < wanted) {
        if (result.read > 0) {
            if (pos >= text.size() || text[pos] != ',') break;
            ++pos;
        }
        if (!readComponent(text, pos, result.values[static_cast<std::size_t>(result.read)])) break;
        ++result.read;
    }
    return result;
}

}  // namespace color_string

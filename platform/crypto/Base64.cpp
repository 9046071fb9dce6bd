/*
 * Converts between bytes and Base64 text by passing 24-bit groups: three bytes on one side, four
 * 6-bit characters on the other. Both encode overloads share one template, and decode rejects the
 * whole text at the first bad character instead of returning a part.
 */
#include "platform/crypto/Base64.h"

#include <array>
#include <cstdint>

namespace platform::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

template <typename Bytes>
std::string encodeBytes(const Bytes& bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The cast to an unsigned byte comes before widening, so that a negative char cannot
        // spread its sign bits over the group.
        const std::uint32_t group = (std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16) |
                                    (std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8) |
                                    std::uint32_t{static_cast<std::uint8_t>(bytes[i + 2])};
        // Takes the highest six bits first: "Man" is 0x4D616E, which splits into 19, 22, 5 and 46,
        // giving "TWFu".
        for (int shift = 18; shift >= 0; shift -= 6) {
            text.push_back(kAlphabet[(group >> shift) & 0x3FU]);
        }
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The absent bytes count as zero bits: "M" alone gives 0x4D0000, so 19 and 16, then two
        // pads: "TQ==".
        std::uint32_t group = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
        if (rest == 2) {
            group |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
        }
        text.push_back(kAlphabet[(group >> 18) & 0x3FU]);
        text.push_back(kAlphabet[(group >> 12) & 0x3FU]);
        text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3FU] : '=');
        text.push_back('=');
    }
    return text;
}

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string encode(const engine::Data& bytes) { return encodeBytes(bytes); }

std::string encode(std::string_view bytes) { return encodeBytes(bytes); }

std::optional<engine::Data> decode(std::string_view text) {
    // Whole groups of four also keep text[i + j] within bounds below. Empty text passes and
    // decodes to empty data.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    }
    engine::Data bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Only the counted pads at the very end read as 0. An '=' anywhere else reaches
            // valueOf(), gets -1 and fails the decode.
            const bool padded = last && j >= 4 - padding;
            const int value = padded ? 0 : valueOf(text[i + j]);
            if (value < 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        // Each pad stands for one byte fewer: "TQ==" has two, so only the top byte 0x4D is kept.
        const std::size_t produced = last ? 3 - padding : 3;
        for (std::size_t k = 0; k < produced; ++k) {
            bytes.push_back(static_cast<std::uint8_t>((group >> (16 - 8 * k)) & 0xFFU));
        }
    }
    return bytes;
}

}  // namespace platform::base64

/*
 * Computes MD5 digests of data that may arrive in pieces of any size. update passes full 64-byte
 * blocks to transform, which folds them into the running state, and keeps an incomplete tail in
 * the block buffer for the next call. finish sends the padding through update as well, writes the
 * state out as the digest and resets the object. The hexOf functions do all of this for data
 * already in memory.
 */
#include "engine/network/Md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {
namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr std::array<std::uint32_t, 64> kShift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Built by shifts, so the result does not depend on the machine's byte order or on alignment:
// bytes 01 23 45 67 give 0x67452301. The casts keep the shift by 24 out of the sign bit of an int.
std::uint32_t readLittleEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

Md5::Md5() { reset(); }

// The block buffer needs no clearing: with nothing used, its old bytes are overwritten before they
// are read.
void Md5::reset() {
    _state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    _length = 0;
    _blockUsed = 0;
}

// Needs 64 readable bytes at the pointer. Blocks must come in message order, since each starts
// from the state the last one left.
void Md5::transform(const std::uint8_t* block) {
    std::array<std::uint32_t, 16> words{};
    for (std::size_t i = 0; i < 16; ++i) words[i] = readLittleEndian(block + i * 4);

    std::uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
    // Four rounds of 16 steps, each with its own mixing function and its own order of words.
    for (std::uint32_t i = 0; i < 64; ++i) {
        std::uint32_t mixed;
        std::uint32_t word;
        if (i < 16) {
            mixed = (b & c) | (~b & d);
            word = i;
        } else if (i < 32) {
            mixed = (d & b) | (~d & c);
            // Steps 16, 17 and 18 take words 1, 6 and 11. The factors 5, 3 and 7 are odd, so each
            // round uses all 16 words once.
            word = (5 * i + 1) % 16;
        } else if (i < 48) {
            mixed = b ^ c ^ d;
            word = (3 * i + 5) % 16;
        } else {
            mixed = c ^ (b | ~d);
            word = (7 * i) % 16;
        }
        // The sums are meant to wrap at 32 bits, which unsigned arithmetic guarantees.
        const std::uint32_t rotated =
            std::rotl(a + mixed + kSine[i] + words[word], static_cast<int>(kShift[i]));
        // The order matters: each variable must be read by the line above before it is
        // overwritten.
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
}

void Md5::update(std::span<const std::uint8_t> bytes) {
    _length += bytes.size();
    std::size_t offset = 0;
    // Tops up a block begun earlier. With 60 bytes held and 10 arriving, 4 complete the block and
    // 6 are left as the new tail.
    if (_blockUsed > 0) {
        const std::size_t take = std::min(bytes.size(), _block.size() - _blockUsed);
        std::memcpy(_block.data() + _blockUsed, bytes.data(), take);
        _blockUsed += take;
        offset = take;
        // Leaving here keeps the bytes gathered so far; going on would set the used count to zero
        // at the end and lose them.
        if (_blockUsed < _block.size()) return;
        transform(_block.data());
        _blockUsed = 0;
    }
    // The buffer is empty at this point, so full blocks are hashed straight from the input without
    // copying.
    for (; offset + 64 <= bytes.size(); offset += 64) transform(bytes.data() + offset);
    const std::size_t rest = bytes.size() - offset;
    if (rest > 0) std::memcpy(_block.data(), bytes.data() + offset, rest);
    _blockUsed = rest;
}

void Md5::update(std::string_view text) {
    update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Md5::Digest Md5::finish() {
    // Taken before the padding goes through update, which adds to the length.
    const std::uint64_t bitLength = _length * 8;
    // A single 1 bit, zeros up to 56 bytes into a block, then the length in bits.
    std::array<std::uint8_t, 72> padding{};
    padding[0] = 0x80;
    // With 3 bytes used the padding is 53, and 3 + 53 + 8 fills one block. With 60 used the length
    // no longer fits, so 60 more bytes carry it into a second block. The longest case, 56 used,
    // needs 64 + 8 bytes, the size of the array.
    const std::size_t padLength = _blockUsed < 56 ? 56 - _blockUsed : 120 - _blockUsed;
    for (std::size_t i = 0; i < 8; ++i)
        padding[padLength + i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    update(std::span<const std::uint8_t>(padding.data(), padLength + 8));

    Digest digest{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Low byte first, the reverse of readLittleEndian.
        for (std::size_t j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<std::uint8_t>(_state[i] >> (8 * j));
    }
    reset();
    return digest;
}

std::string Md5::toHex(const Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (const std::uint8_t byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0f];
    }
    return text;
}

std::string Md5::hexOf(std::span<const std::uint8_t> bytes) {
    Md5 md5;
    md5.update(bytes);
    return toHex(md5.finish());
}

std::string Md5::hexOf(std::string_view text) {
    Md5 md5;
    md5.update(text);
    return toHex(md5.finish());
}

}  // namespace engine

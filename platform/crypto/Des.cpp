#include "platform/crypto/Des.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace platform::des {
namespace {

// The tables number bits from 1 at the most significant end, as FIPS 46-3 prints them. The
// initial and final permutations and the expansion have no table here: they are done by bit
// moves below, which give the same bits.
constexpr std::uint8_t kRoundPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                                26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                                3,  9, 19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::uint8_t kPermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                               10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                               63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                               14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::uint8_t kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::uint8_t kKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks bits of an `inputBits`-wide value (held in the low bits of `input`) in table order.
template <std::size_t N>
constexpr std::uint64_t permute(std::uint64_t input, int inputBits, const std::uint8_t (&table)[N]) {
    std::uint64_t output = 0;
    for (std::uint8_t position : table) {
        output = (output << 1) | ((input >> (inputBits - position)) & 1U);
    }
    return output;
}

// Each S-box merged with the round permutation that follows it: box b's output for a 6-bit
// input, already moved to where the permutation puts its four bits. The eight lookups of a round
// then XOR together into the finished f(R, K).
using SpTables = std::array<std::array<std::uint32_t, 64>, 8>;

constexpr SpTables makeSpTables() {
    SpTables tables{};
    for (std::size_t box = 0; box < 8; ++box) {
        for (unsigned six = 0; six < 64; ++six) {
            const unsigned row = ((six >> 4) & 0x2U) | (six & 0x1U);
            const unsigned column = (six >> 1) & 0xFU;
            const std::uint64_t nibble = kSBoxes[box][row * 16 + column];
            tables[box][six] =
                static_cast<std::uint32_t>(permute(nibble << (28 - 4 * box), 32, kRoundPermutation));
        }
    }
    return tables;
}

constexpr SpTables kSp = makeSpTables();

// Exchanges the bits of `a >> shift` and `b` under `mask`: five of these are the initial
// permutation of the two halves (and, run backwards, the final one).
constexpr void swapMove(std::uint32_t& a, std::uint32_t& b, int shift, std::uint32_t mask) {
    const std::uint32_t swapped = ((a >> shift) ^ b) & mask;
    b ^= swapped;
    a ^= swapped << shift;
}

constexpr void initialPermutation(std::uint32_t& left, std::uint32_t& right) {
    swapMove(left, right, 4, 0x0F0F0F0FU);
    swapMove(left, right, 16, 0x0000FFFFU);
    swapMove(right, left, 2, 0x33333333U);
    swapMove(right, left, 8, 0x00FF00FFU);
    swapMove(left, right, 1, 0x55555555U);
}

constexpr void finalPermutation(std::uint32_t& left, std::uint32_t& right) {
    swapMove(left, right, 1, 0x55555555U);
    swapMove(right, left, 8, 0x00FF00FFU);
    swapMove(right, left, 2, 0x33333333U);
    swapMove(left, right, 16, 0x0000FFFFU);
    swapMove(left, right, 4, 0x0F0F0F0FU);
}

std::uint32_t loadBigEndian(const std::uint8_t* bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

void storeBigEndian(std::uint32_t word, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(word >> 24);
    bytes[1] = static_cast<std::uint8_t>(word >> 16);
    bytes[2] = static_cast<std::uint8_t>(word >> 8);
    bytes[3] = static_cast<std::uint8_t>(word);
}

std::uint32_t rotateLeft28(std::uint32_t half, int count) {
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFFU;
}

// The 6-bit group of a 48-bit round key that feeds S-box `box` (0 for S1).
std::uint32_t keyGroup(std::uint64_t roundKey, int box) {
    return static_cast<std::uint32_t>((roundKey >> (42 - 6 * box)) & 0x3FU);
}

}  // namespace

KeySchedule::KeySchedule(const Key& key) {
    std::uint64_t keyBits = 0;
    for (std::uint8_t byte : key) {
        keyBits = (keyBits << 8) | byte;
    }
    const std::uint64_t choice = permute(keyBits, 64, kPermutedChoice1);
    auto c = static_cast<std::uint32_t>(choice >> 28);
    auto d = static_cast<std::uint32_t>(choice & 0x0FFFFFFFU);
    for (std::size_t round = 0; round < 16; ++round) {
        c = rotateLeft28(c, kKeyShifts[round]);
        d = rotateLeft28(d, kKeyShifts[round]);
        const std::uint64_t roundKey =
            permute((static_cast<std::uint64_t>(c) << 28) | d, 56, kPermutedChoice2);
        _rounds[round].odd = (keyGroup(roundKey, 0) << 24) | (keyGroup(roundKey, 2) << 16) |
                             (keyGroup(roundKey, 4) << 8) | keyGroup(roundKey, 6);
        _rounds[round].even = (keyGroup(roundKey, 1) << 24) | (keyGroup(roundKey, 3) << 16) |
                              (keyGroup(roundKey, 5) << 8) | keyGroup(roundKey, 7);
    }
}

namespace {

// The expansion gives S-box b the bits 4b .. 4b+5 of the half (numbered from 1, bit 0 being
// bit 32). Rotated right by 3, the half holds the groups of S1, S3, S5 and S7 in the low six bits
// of its four bytes; rotated left by 1, those of S2, S4, S6 and S8. (Templates, so that they
// take the schedule's round keys without the type being public.)
template <typename RoundKey>
std::uint32_t feistel(std::uint32_t right, const RoundKey& key) {
    const std::uint32_t odd = std::rotr(right, 3) ^ key.odd;
    const std::uint32_t even = std::rotl(right, 1) ^ key.even;
    return kSp[0][(odd >> 24) & 0x3FU] ^ kSp[2][(odd >> 16) & 0x3FU] ^ kSp[4][(odd >> 8) & 0x3FU] ^
           kSp[6][odd & 0x3FU] ^ kSp[1][(even >> 24) & 0x3FU] ^ kSp[3][(even >> 16) & 0x3FU] ^
           kSp[5][(even >> 8) & 0x3FU] ^ kSp[7][even & 0x3FU];
}

// One block in place. Deciphering is the same network with the round keys in reverse order.
template <bool decrypt, typename Rounds>
void cryptBlock(const Rounds& rounds, std::uint8_t* block) {
    std::uint32_t left = loadBigEndian(block);
    std::uint32_t right = loadBigEndian(block + 4);
    initialPermutation(left, right);
    // Two rounds a step, so that the halves trade places by naming instead of by copying.
    for (std::size_t round = 0; round < 16; round += 2) {
        left ^= feistel(right, rounds[decrypt ? 15 - round : round]);
        right ^= feistel(left, rounds[decrypt ? 14 - round : round + 1]);
    }
    // The halves swap once more before the final permutation.
    finalPermutation(right, left);
    storeBigEndian(right, block);
    storeBigEndian(left, block + 4);
}

// The schedule of the last key this thread used: the server deciphers every request under one
// key, from several threads at once, and none of them should wait for another or redo the work.
const KeySchedule& scheduleFor(const Key& key) {
    struct Cached {
        Key key;
        KeySchedule schedule;
    };
    thread_local std::optional<Cached> last;
    if (!last || last->key != key) {
        last.emplace(Cached{key, KeySchedule(key)});
    }
    return last->schedule;
}

}  // namespace

Block KeySchedule::encrypt(const Block& plain) const {
    Block block = plain;
    cryptBlock<false>(_rounds, block.data());
    return block;
}

Block KeySchedule::decrypt(const Block& cipher) const {
    Block block = cipher;
    cryptBlock<true>(_rounds, block.data());
    return block;
}

void KeySchedule::encryptBlocks(std::uint8_t* bytes, std::size_t size) const {
    for (std::size_t offset = 0; offset + 8 <= size; offset += 8) {
        cryptBlock<false>(_rounds, bytes + offset);
    }
}

void KeySchedule::decryptBlocks(std::uint8_t* bytes, std::size_t size) const {
    for (std::size_t offset = 0; offset + 8 <= size; offset += 8) {
        cryptBlock<true>(_rounds, bytes + offset);
    }
}

Block encryptBlock(const Key& key, const Block& plain) { return scheduleFor(key).encrypt(plain); }

Block decryptBlock(const Key& key, const Block& cipher) { return scheduleFor(key).decrypt(cipher); }

engine::Data encryptEcbPkcs5(const Key& key, std::string_view plain) {
    return encryptEcbPkcs5(scheduleFor(key), plain);
}

engine::Data encryptEcbPkcs5(const KeySchedule& schedule, std::string_view plain) {
    const std::size_t padding = 8 - plain.size() % 8;
    engine::Data padded(plain.size() + padding, static_cast<std::uint8_t>(padding));
    std::copy(plain.begin(), plain.end(), padded.begin());
    schedule.encryptBlocks(padded.data(), padded.size());
    return padded;
}

std::optional<engine::Data> decryptEcbPkcs5(const Key& key, const engine::Data& cipher) {
    return decryptEcbPkcs5(scheduleFor(key), cipher);
}

std::optional<engine::Data> decryptEcbPkcs5(const KeySchedule& schedule, const engine::Data& cipher) {
    if (cipher.empty() || cipher.size() % 8 != 0) {
        return std::nullopt;
    }
    engine::Data plain = cipher;
    schedule.decryptBlocks(plain.data(), plain.size());
    const std::uint8_t padding = plain.back();
    if (padding < 1 || padding > 8) {
        return std::nullopt;
    }
    if (!std::all_of(plain.end() - padding, plain.end(),
                     [padding](std::uint8_t b) { return b == padding; })) {
        return std::nullopt;
    }
    plain.resize(plain.size() - padding);
    return plain;
}

}  // namespace platform::des

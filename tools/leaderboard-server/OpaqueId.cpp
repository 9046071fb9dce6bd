/*
 * Derives public ids from uids with a keyed hash. The secret is hashed twice into a 128-bit key
 * when the object is built, and each id is then the hash of a uid under that key, written as hex.
 * The same secret and uid give the same id in every process.
 */
#include "tools/leaderboard-server/OpaqueId.h"

#include <cstdio>
#include <random>

namespace leaderboard {
namespace {

// `b` must lie between 1 and 63: a shift by 64 would be undefined.
std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
}

}  // namespace

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ k0;
    std::uint64_t v1 = 0x646f72616e646f6dULL ^ k1;
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ k0;
    std::uint64_t v3 = 0x7465646279746573ULL ^ k1;
    // A text of 10 bytes has whole = 8: one full block, then two bytes left for the last block.
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t m = 0;
        // Bytes are placed lowest first by shifting, so the hash does not depend on the machine's
        // byte order.
        for (int b = 0; b < 8; ++b) m |= std::uint64_t{static_cast<unsigned char>(bytes[i + b])} << (8 * b);
        v3 ^= m;
        round(v0, v1, v2, v3);
        round(v0, v1, v2, v3);
        v0 ^= m;
    }
    // The length modulo 256 fills the top byte, so the last block exists even when no bytes are
    // left over.
    std::uint64_t last = std::uint64_t{bytes.size() & 0xff} << 56;
    for (std::size_t i = whole; i < bytes.size(); ++i)
        last |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * (i - whole));
    v3 ^= last;
    round(v0, v1, v2, v3);
    round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

// Two different fixed keys make the two halves differ although both come from one secret.
OpaqueId::OpaqueId(std::string_view secret)
    : _k0(sipHash24(0x0123456789abcdefULL, 0xfedcba9876543210ULL, secret)),
      _k1(sipHash24(0x0f1e2d3c4b5a6978ULL, 0x8796a5b4c3d2e1f0ULL, secret)) {}

std::string OpaqueId::of(std::string_view uid) const {
    // By hand rather than with snprintf: a top list needs a hundred of these per request.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t hash = sipHash24(_k0, _k1, uid);
    std::string text(17, 'p');
    // Fills from the right, lowest four bits first; index 0 keeps the 'p'.
    for (std::size_t i = 16; i > 0; --i, hash >>= 4) text[i] = kDigits[hash & 0xf];
    return text;
}

std::string freshSecret() {
    std::random_device source;
    std::string secret;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // Zero padding keeps each part at eight digits, so the secret is 32 digits long even when
        // a draw is small.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        secret += part;
    }
    return secret;
}

}  // namespace leaderboard

// DES (FIPS 46-3) and the one mode the leaderboard request uses: ECB with PKCS#5 padding, the
// transformation the Java side's "DES" cipher defaults to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Data.h"

namespace platform::des {

using Block = std::array<std::uint8_t, 8>;
using Key = std::array<std::uint8_t, 8>;

// The sixteen round keys of one key, worked out once. A caller that enciphers many texts under
// one key keeps one of these; the functions that take a `Key` keep the last key's schedule per
// thread, so a server that deciphers every request under the same key pays for it once per
// thread. Read-only after construction, so one schedule may serve several threads at once.
class KeySchedule {
public:
    // The key's parity bits (the lowest bit of each byte) are ignored.
    explicit KeySchedule(const Key& key);

    Block encrypt(const Block& plain) const;
    Block decrypt(const Block& cipher) const;
    // In place over `size / 8` whole blocks; `size` is a multiple of 8.
    void encryptBlocks(std::uint8_t* bytes, std::size_t size) const;
    void decryptBlocks(std::uint8_t* bytes, std::size_t size) const;

private:
    // Each round key as two words of four 6-bit groups, laid out to meet the half block as the
    // round rotates it (groups 1, 3, 5, 7 in `odd`, 2, 4, 6, 8 in `even`, each in the low six bits
    // of a byte), so that expansion and key mixing are two rotations and two XORs.
    struct RoundKey {
        std::uint32_t odd;
        std::uint32_t even;
    };
    std::array<RoundKey, 16> _rounds{};
};

// One 64-bit block. The key's parity bits (the lowest bit of each byte) are ignored.
Block encryptBlock(const Key& key, const Block& plain);
Block decryptBlock(const Key& key, const Block& cipher);

// ECB over the whole text, padded to a multiple of 8 bytes with PKCS#5 (n bytes of value n,
// 1 <= n <= 8, so a text that fills its last block gets a whole block of padding).
engine::Data encryptEcbPkcs5(const Key& key, std::string_view plain);
engine::Data encryptEcbPkcs5(const KeySchedule& schedule, std::string_view plain);
// Empty when the length is not a positive multiple of 8 or the padding is malformed.
std::optional<engine::Data> decryptEcbPkcs5(const Key& key, const engine::Data& cipher);
std::optional<engine::Data> decryptEcbPkcs5(const KeySchedule& schedule, const engine::Data& cipher);

}  // namespace platform::des

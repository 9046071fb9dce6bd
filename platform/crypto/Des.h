// DES (FIPS 46-3) and the one mode the leaderboard request uses: ECB with PKCS#5 padding, the
// transformation the Java side's "DES" cipher defaults to.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Data.h"

namespace platform::des {

using Block = std::array<std::uint8_t, 8>;
using Key = std::array<std::uint8_t, 8>;

// One 64-bit block. The key's parity bits (the lowest bit of each byte) are ignored.
Block encryptBlock(const Key& key, const Block& plain);
Block decryptBlock(const Key& key, const Block& cipher);

// ECB over the whole text, padded to a multiple of 8 bytes with PKCS#5 (n bytes of value n,
// 1 <= n <= 8, so a text that fills its last block gets a whole block of padding).
engine::Data encryptEcbPkcs5(const Key& key, std::string_view plain);
// Empty when the length is not a positive multiple of 8 or the padding is malformed.
std::optional<engine::Data> decryptEcbPkcs5(const Key& key, const engine::Data& cipher);

}  // namespace platform::des

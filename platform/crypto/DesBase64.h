// The leaderboard cipher as one string operation: "<8-character key>#<text>" in, the Base64 of
// the text under DES-ECB with PKCS#5 padding out (what Java's Cipher "DES" gives).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Empty when the argument does not start with exactly 8 key bytes followed by '#'. The text
// after that '#' is taken whole, '#' characters included.
std::optional<std::string> encryptDesBase64(std::string_view argument);

}  // namespace platform

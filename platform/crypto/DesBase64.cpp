/*
 * Splits a key off the front of the argument and returns the rest enciphered as Base64.
 */
#include "platform/crypto/DesBase64.h"

#include <algorithm>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"

namespace platform {

std::optional<std::string> encryptDesBase64(std::string_view argument) {
    constexpr std::size_t kKeyLength = 8;
    // The size test comes first to keep the index in range; exactly 9 bytes pass, with an empty
    // text.
    if (argument.size() <= kKeyLength || argument[kKeyLength] != '#') {
        return std::nullopt;
    }
    des::Key key{};
    std::copy_n(argument.begin(), kKeyLength, key.begin());
    return base64::encode(des::encryptEcbPkcs5(key, argument.substr(kKeyLength + 1)));
}

}  // namespace platform

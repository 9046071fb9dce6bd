// How the user data keeps its integers and booleans on disk: XORed with a mask taken from the
// key, and booleans as random numbers whose parity is the value.
#pragma once

#include <cstdint>
#include <string_view>

class UserDataCodec {
public:
    UserDataCodec() = delete;

    // The first byte of the key as a signed 8-bit value plus the key's length; 0 for "".
    static std::int32_t mask(std::string_view key);
    // value XOR mask(key); applying it twice gives the value back.
    static std::int32_t applyMask(std::string_view key, std::int32_t value);

    static constexpr std::int32_t kLargestEncodedBool = 100;

    // An integer from 0 to 100 that is odd exactly when `value` is true, drawn afresh from the
    // C library's 48-bit generator on every call.
    static std::int32_t encodeBool(bool value);
    // True exactly for odd numbers; negative numbers read as false.
    static bool decodeBool(std::int32_t encoded);
};

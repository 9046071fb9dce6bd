// Reading JSON numbers as the game's 32-bit integers and floats without undefined conversions:
// every number kind is accepted, out-of-range values saturate or wrap as documented.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>

class JsonNumbers {
public:
    JsonNumbers() = delete;

    // Integers of any width keep their low 32 bits; doubles are truncated toward zero and
    // saturate at the ends of the range. Empty for anything that is not a number.
    static std::optional<std::int32_t> toInt(const rapidjson::Value& value);
    // Any integer or double as a 64-bit integer: doubles truncated toward zero, everything that
    // does not fit saturating, NaN as 0. Empty for anything that is not a number.
    static std::optional<std::int64_t> toSaturatedInt64(const rapidjson::Value& value);
    // The nearest 32-bit integer.
    static std::int32_t saturateToInt(std::int64_t value);
    // Values beyond the float range become infinities. Empty for anything that is not a number.
    static std::optional<float> toFloat(const rapidjson::Value& value);
};

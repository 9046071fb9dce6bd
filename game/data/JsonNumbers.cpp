/*
 * Turns the number kinds RapidJSON distinguishes into fixed-width C++ numbers. The two integer
 * readers try the exact integer kinds first and handle doubles last, checking the range before the
 * cast, because converting a double that does not fit is undefined behaviour.
 */
#include "game/data/JsonNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<std::int32_t> JsonNumbers::toInt(const rapidjson::Value& value) {
    if (value.IsInt()) return value.GetInt();
    // Keeps the low 32 bits: 4294967297, which is 2^32 + 1, becomes 1. A double of that size
    // saturates further down instead.
    if (value.IsInt64()) return static_cast<std::int32_t>(value.GetInt64());
    if (value.IsUint64()) return static_cast<std::int32_t>(value.GetUint64());
    if (!value.IsNumber()) return std::nullopt;
    const double number = value.GetDouble();
    // NaN fails both range comparisons and would otherwise reach the cast.
    if (std::isnan(number)) return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (number <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (number >= highest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(number);
}

std::optional<std::int64_t> JsonNumbers::toSaturatedInt64(const rapidjson::Value& value) {
    if (value.IsInt64()) return value.GetInt64();
    if (value.IsUint64()) return std::numeric_limits<std::int64_t>::max();  // only those above int64
    if (!value.IsNumber()) return std::nullopt;
    const double number = value.GetDouble();
    if (std::isnan(number)) return 0;
    // 2^63 is exactly representable; anything at or beyond it would overflow the cast.
    constexpr double limit = 9223372036854775808.0;
    if (number >= limit) return std::numeric_limits<std::int64_t>::max();
    if (number <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

// 3000000000 becomes 2147483647, where the wrapping of toInt would give −1294967296.
std::int32_t JsonNumbers::saturateToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::optional<float> JsonNumbers::toFloat(const rapidjson::Value& value) {
    if (!value.IsNumber()) return std::nullopt;
    const double number = value.GetDouble();
    // The comparison is made in double, before narrowing: 1e39 exceeds the largest float, about
    // 3.4e38, and becomes infinity.
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) return std::numeric_limits<float>::infinity();
    if (number < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

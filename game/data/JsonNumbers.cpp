#include "game/data/JsonNumbers.h"

#include <cmath>
#include <limits>

std::optional<std::int32_t> JsonNumbers::toInt(const rapidjson::Value& value) {
    if (value.IsInt()) return value.GetInt();
    if (value.IsInt64()) return static_cast<std::int32_t>(value.GetInt64());
    if (value.IsUint64()) return static_cast<std::int32_t>(value.GetUint64());
    if (!value.IsNumber()) return std::nullopt;
    const double number = value.GetDouble();
    if (std::isnan(number)) return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (number <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (number >= highest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(number);
}

std::optional<float> JsonNumbers::toFloat(const rapidjson::Value& value) {
    if (!value.IsNumber()) return std::nullopt;
    const double number = value.GetDouble();
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) return std::numeric_limits<float>::infinity();
    if (number < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

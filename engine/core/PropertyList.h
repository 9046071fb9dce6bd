// XML property lists (the format of sprite-sheet frame lists and particle systems): a value
// tree and a small parser of our own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PlistValue {
public:
    using Array = std::vector<PlistValue>;
    // Keys in file order; a repeated key keeps its last value for find().
    using Dict = std::vector<std::pair<std::string, PlistValue>>;

    PlistValue() = default;
    PlistValue(bool b) : _value(b) {}
    PlistValue(std::int64_t i) : _value(i) {}
    PlistValue(double d) : _value(d) {}
    PlistValue(std::string s) : _value(std::move(s)) {}
    PlistValue(Array a) : _value(std::move(a)) {}
    PlistValue(Dict d) : _value(std::move(d)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(_value); }
    bool isBool() const { return std::holds_alternative<bool>(_value); }
    bool isNumber() const {
        return std::holds_alternative<std::int64_t>(_value) || std::holds_alternative<double>(_value);
    }
    bool isString() const { return std::holds_alternative<std::string>(_value); }
    bool isArray() const { return std::holds_alternative<Array>(_value); }
    bool isDict() const { return std::holds_alternative<Dict>(_value); }

    // Loose readers: numbers from integers, reals and numeric strings; `fallback` otherwise.
    double asNumber(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;
    // Strings as they are, numbers printed; "" otherwise.
    std::string asString() const;
    const Array& asArray() const;
    const Dict& asDict() const;

    // The value under `key` of a dict, null when absent or when this is no dict.
    const PlistValue* find(std::string_view key) const;
    // find() then asNumber/asBool/asString with a fallback.
    double number(std::string_view key, double fallback = 0.0) const;
    bool boolean(std::string_view key, bool fallback = false) const;
    std::string string(std::string_view key, const std::string& fallback = "") const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Dict> _value;
};

// The value inside the <plist> root (or the first value when there is no such root). Nothing,
// and the reason with its line in `error`, when the text is not a well-formed property list.
std::optional<PlistValue> parsePropertyList(std::string_view xml, std::string& error);

}  // namespace engine

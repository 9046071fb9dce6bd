// The simulator's output: one compact JSON object per line, each stamped with the frame and the
// simulated time at which it was written. Numbers are rounded to 4 decimals so that the text
// does not show float noise; values JSON cannot hold (NaN, infinity) are written as null.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sim {

// One line being built. Members come out in the order they were added.
class JsonLine {
public:
    explicit JsonLine(std::string_view type);

    JsonLine& add(std::string_view key, std::string_view value);
    JsonLine& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    JsonLine& add(std::string_view key, const std::string& value) {
        return add(key, std::string_view(value));
    }
    JsonLine& add(std::string_view key, double value);
    JsonLine& add(std::string_view key, float value) { return add(key, static_cast<double>(value)); }
    JsonLine& add(std::string_view key, long long value);
    JsonLine& add(std::string_view key, int value) { return add(key, static_cast<long long>(value)); }
    JsonLine& add(std::string_view key, long value) { return add(key, static_cast<long long>(value)); }
    JsonLine& add(std::string_view key, bool value);
    // Takes the value over (it is left null); it must use allocator().
    JsonLine& add(std::string_view key, rapidjson::Value& value);

    rapidjson::Document::AllocatorType& allocator() { return _document.GetAllocator(); }
    const rapidjson::Value& object() const { return _document; }

private:
    rapidjson::Document _document;
};

// Values for nested members, with the same rounding.
rapidjson::Value jsonNumber(double value);
rapidjson::Value jsonString(std::string_view text, rapidjson::Document::AllocatorType& allocator);

// The compact text of a value (no newline).
std::string toJsonText(const rapidjson::Value& value);

class JsonLinesWriter {
public:
    // Gets each line, newline included.
    using Sink = std::function<void(std::string_view line)>;
    struct Stamp {
        std::int64_t frame = 0;
        double seconds = 0.0;
    };
    using StampSource = std::function<Stamp()>;

    explicit JsonLinesWriter(Sink sink) : _sink(std::move(sink)) {}

    // Where "frame" and "t" come from; without one lines carry no stamp.
    void setStampSource(StampSource source) { _stamp = std::move(source); }
    // Writes {"frame":…,"t":…,"type":…, the line's members…}.
    void write(const JsonLine& line);
    std::int64_t linesWritten() const { return _lines; }

private:
    Sink _sink;
    StampSource _stamp;
    std::int64_t _lines = 0;
};

}  // namespace sim

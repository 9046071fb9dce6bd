/*
 * Builds log lines as JSON objects and hands them on as text. A JsonLine collects members in its
 * own document; the writer copies them behind the stamp into a fresh object, serializes it and
 * passes the text to the sink. Numbers added as doubles go through jsonNumber, integers and
 * booleans go in as they are.
 */
#include "apps/quarrow-sim/JsonLines.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

namespace sim {
namespace {

// Gives the same 4 decimals that toJsonText sets as its limit; change both together.
constexpr double kScale = 10000.0;

rapidjson::Value key(std::string_view name, rapidjson::Document::AllocatorType& allocator) {
    return jsonString(name, allocator);
}

}  // namespace

rapidjson::Value jsonNumber(double value) {
    // JSON has no form for NaN or infinity, and the RapidJSON writer would by default fail on
    // them.
    if (!std::isfinite(value)) return rapidjson::Value(rapidjson::kNullType);
    // 2.00004 scales to 20000.4, rounds to 20000 and comes back as 2, printed as an integer;
    // 0.12344 becomes 0.1234. The bound of 9.0e15 lies just under 2^53 and keeps the cast well
    // inside 64 bits.
    const double rounded = std::round(value * kScale) / kScale;
    // Whole numbers print without a fraction, as the game's integers do.
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < 9.0e15)
        return rapidjson::Value(static_cast<std::int64_t>(rounded));
    return rapidjson::Value(rounded);
}

rapidjson::Value jsonString(std::string_view text, rapidjson::Document::AllocatorType& allocator) {
    // Passing the allocator makes RapidJSON copy the text, so the view may end before the value
    // does.
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

std::string toJsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // This limit cuts digits off and does not round, which is why jsonNumber rounds beforehand.
    writer.SetMaxDecimalPlaces(4);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

JsonLine::JsonLine(std::string_view type) {
    _document.SetObject();
    // Added first, so the type leads the line's own members.
    add("type", type);
}

// AddMember appends without looking for the name: adding a name twice puts it in the line twice.
JsonLine& JsonLine::add(std::string_view name, std::string_view value) {
    _document.AddMember(key(name, allocator()), jsonString(value, allocator()), allocator());
    return *this;
}

JsonLine& JsonLine::add(std::string_view name, double value) {
    _document.AddMember(key(name, allocator()), jsonNumber(value), allocator());
    return *this;
}

JsonLine& JsonLine::add(std::string_view name, long long value) {
    _document.AddMember(key(name, allocator()), rapidjson::Value(static_cast<std::int64_t>(value)),
                        allocator());
    return *this;
}

JsonLine& JsonLine::add(std::string_view name, bool value) {
    _document.AddMember(key(name, allocator()), rapidjson::Value(value), allocator());
    return *this;
}

JsonLine& JsonLine::add(std::string_view name, rapidjson::Value& value) {
    _document.AddMember(key(name, allocator()), value, allocator());
    return *this;
}

void JsonLinesWriter::write(const JsonLine& line) {
    rapidjson::Document stamped;
    stamped.SetObject();
    auto& allocator = stamped.GetAllocator();
    if (_stamp) {
        const Stamp stamp = _stamp();
        stamped.AddMember("frame", rapidjson::Value(stamp.frame), allocator);
        stamped.AddMember("t", jsonNumber(stamp.seconds), allocator);
    }
    // Names and values are deep copies made with the new document's allocator, so the line stays
    // unchanged and can be written again.
    for (const auto& member : line.object().GetObject()) {
        stamped.AddMember(rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator),
                          allocator);
    }
    std::string text = toJsonText(stamped);
    text.push_back('\n');
    // Counts the line even when no sink is set.
    ++_lines;
    if (_sink) _sink(text);
}

}  // namespace sim

/*
 * Reads optional members out of parsed JSON objects and returns the caller's default when a member
 * is missing or unusable. The getters find a key through member(), treat a null result as absent
 * without logging, and check the type before they call a RapidJSON accessor, since those accessors
 * assert it. A mismatch goes to logWrongType() with the caller's context. parse() fills the
 * document that the getters then read.
 */
#include "engine/core/JsonFields.h"

#include <algorithm>
#include <cmath>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine::json {

namespace {

void logWrongType(const char* key, const char* expected, std::string_view context) {
    // A string_view need not end in a NUL, so its length is passed along with the pointer.
    logWarning("%.*s: \"%s\" should be %s; using the default", static_cast<int>(context.size()),
               context.data(), key, expected);
}

// Two numbers in an array, or empty.
bool readPair(const Value& object, const char* key, float& a, float& b, std::string_view context) {
    const Value* value = member(object, key);
    if (!value) return false;
    if (!value->IsArray() || value->Size() != 2 || !(*value)[0].IsNumber() || !(*value)[1].IsNumber()) {
        logWrongType(key, "an array of two numbers", context);
        return false;
    }
    // Written only once both elements are known to be numbers, so on failure a and b keep their
    // old values.
    a = (*value)[0].GetFloat();
    b = (*value)[1].GetFloat();
    return true;
}

// Rounds first, halves away from zero, then clamps: 127.5 gives 128, -3 gives 0 and 300 gives 255.
std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

const Value* member(const Value& object, const char* key) {
    // FindMember asserts that it is called on an object. Anything else reads as an object without
    // members, so the getters return their defaults.
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

float getFloat(const Value& object, const char* key, float fallback, std::string_view context) {
    const Value* value = member(object, key);
    if (!value) return fallback;
    if (!value->IsNumber()) {
        logWrongType(key, "a number", context);
        return fallback;
    }
    const float v = value->GetFloat();
    // A number beyond the range of float, such as 1e39, can become infinity when narrowed. It
    // yields the fallback without a log line.
    return std::isfinite(v) ? v : fallback;
}

int getInt(const Value& object, const char* key, int fallback, std::string_view context) {
    const Value* value = member(object, key);
    if (!value) return fallback;
    if (value->IsInt()) return value->GetInt();
    // Accepts numbers written with a fraction or an exponent and rounds them: 2.5 gives 3. The
    // bound lies below 2147483647, so the result fits an int.
    if (value->IsNumber() && std::isfinite(value->GetDouble()) && std::abs(value->GetDouble()) < 2.0e9) {
        return static_cast<int>(std::lround(value->GetDouble()));
    }
    logWrongType(key, "a whole number", context);
    return fallback;
}

int getInt(const Value& object, const char* key, int fallback, std::string_view context, int lowest,
           int highest) {
    // Looked up here as well, so that an absent member returns the fallback without a range check:
    // -1 may stand for "not given" even when `lowest` is 0.
    const Value* value = member(object, key);
    if (!value) return fallback;
    const int number = getInt(object, key, fallback, context);
    if (number >= lowest && number <= highest) return number;
    logWarning("%.*s: \"%s\" should be from %d to %d; using the default", static_cast<int>(context.size()),
               context.data(), key, lowest, highest);
    return fallback;
}

bool getBool(const Value& object, const char* key, bool fallback, std::string_view context) {
    const Value* value = member(object, key);
    if (!value) return fallback;
    if (!value->IsBool()) {
        logWrongType(key, "true or false", context);
        return fallback;
    }
    return value->GetBool();
}

std::string getString(const Value& object, const char* key, const std::string& fallback,
                      std::string_view context) {
    const Value* value = member(object, key);
    if (!value) return fallback;
    if (!value->IsString()) {
        logWrongType(key, "a string", context);
        return fallback;
    }
    return {value->GetString(), value->GetStringLength()};
}

Vec2 getVec2(const Value& object, const char* key, const Vec2& fallback, std::string_view context) {
    Vec2 v;
    return readPair(object, key, v.x, v.y, context) ? v : fallback;
}

Size getSize(const Value& object, const char* key, const Size& fallback, std::string_view context) {
    Size s;
    return readPair(object, key, s.width, s.height, context) ? s : fallback;
}

Color3B getColor(const Value& object, const char* key, const Color3B& fallback, std::string_view context) {
    const Value* value = member(object, key);
    if (!value) return fallback;
    if (!value->IsArray() || value->Size() != 3 || !(*value)[0].IsNumber() || !(*value)[1].IsNumber() ||
        !(*value)[2].IsNumber()) {
        logWrongType(key, "an array [r, g, b]", context);
        return fallback;
    }
    return {toByte((*value)[0].GetDouble()), toByte((*value)[1].GetDouble()),
            toByte((*value)[2].GetDouble())};
}

std::uint8_t getByte(const Value& object, const char* key, std::uint8_t fallback, std::string_view context) {
    const Value* value = member(object, key);
    if (!value) return fallback;
    if (!value->IsNumber()) {
        logWrongType(key, "a number from 0 to 255", context);
        return fallback;
    }
    return toByte(value->GetDouble());
}

bool parse(rapidjson::Document& document, const std::string& text, std::string_view what) {
    std::string error;
    // On failure parseText leaves a null root, from which the getters would read nothing but
    // defaults.
    if (parseText(document, text, error)) return true;
    logWarning("%.*s: %s", static_cast<int>(what.size()), what.data(), error.c_str());
    return false;
}

}  // namespace engine::json

// Reading optional members of RapidJSON objects with defaults, for the engine's JSON resource
// formats (armatures, layouts). A member of the wrong type counts as absent and is logged once
// per read with the context the caller gives.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine::json {

using Value = rapidjson::Value;

// The member, or null when absent.
const Value* member(const Value& object, const char* key);

float getFloat(const Value& object, const char* key, float fallback, std::string_view context);
int getInt(const Value& object, const char* key, int fallback, std::string_view context);
// A whole number from `lowest` to `highest`; one outside counts as of the wrong type.
int getInt(const Value& object, const char* key, int fallback, std::string_view context, int lowest,
           int highest);
// Frame numbers and counts of timelines: a range that keeps sums of them inside int.
inline constexpr int kMaxFrame = 1 << 24;
bool getBool(const Value& object, const char* key, bool fallback, std::string_view context);
std::string getString(const Value& object, const char* key, const std::string& fallback,
                      std::string_view context);
// [x, y]
Vec2 getVec2(const Value& object, const char* key, const Vec2& fallback, std::string_view context);
// [width, height]
Size getSize(const Value& object, const char* key, const Size& fallback, std::string_view context);
// [r, g, b], each 0..255
Color3B getColor(const Value& object, const char* key, const Color3B& fallback, std::string_view context);
// 0..255, clamped
std::uint8_t getByte(const Value& object, const char* key, std::uint8_t fallback, std::string_view context);

// Parses `text` through parseText (JsonText.h); on failure logs "<what>: <why>" (for a syntax
// error "<what>: JSON error at offset N: reason") and returns false.
bool parse(rapidjson::Document& document, const std::string& text, std::string_view what);

}  // namespace engine::json

// Reading the "props" and "bombs" objects of "prop.json": members by id, and typed fields that
// answer a default (after a log line) instead of failing on a missing or mistyped value.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace prop_config {

inline constexpr const char* kFileName = "prop.json";

// The member `id` of the top-level object `section` ("props" or "bombs"); null (logged) when
// there is none.
const rapidjson::Value* find(const std::string& section, const std::string& id);
// The ids of `section` in member order.
std::vector<std::string> ids(const std::string& section);

// `what` names the entry in log lines ("prop lv1").
std::string readString(const rapidjson::Value& entry, const char* key, const std::string& what);
int readInt(const rapidjson::Value& entry, const char* key, const std::string& what);
// Any JSON number, narrowed to float.
float readFloat(const rapidjson::Value& entry, const char* key, const std::string& what);

}  // namespace prop_config

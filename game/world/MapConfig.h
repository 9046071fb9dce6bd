// Reading the members of the map configuration "map.json" that the dig world uses.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace map_config {

inline constexpr const char* kFileName = "map.json";

// A missing or non-numeric member reads as 0.
float readFloat(const rapidjson::Value& root, const char* key);
// A missing or non-string member reads as "" after a log line.
std::string readString(const rapidjson::Value& root, const char* key);
// "layers": (name, z-order) in member order.
std::vector<std::pair<std::string, int>> readLayers(const rapidjson::Value& root);
// "mainType": (main type, item names) in member order.
std::vector<std::pair<std::string, std::vector<std::string>>> readMainTypes(const rapidjson::Value& root);
std::vector<std::string> readMinItems(const rapidjson::Value& root);
// The "mapItemConfig" string `key` of an item name; "" when missing.
std::string readItemConfig(const std::string& itemName, const char* key);

// The main types of gifts: "buff", "file" and "prop".
bool isGiftType(const std::string& mainType);

}  // namespace map_config

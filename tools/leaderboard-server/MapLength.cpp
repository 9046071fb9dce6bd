/*
 * Computes the map's depth from its JSON file as the largest end position among the ground
 * entries. The names in "mainType"."mapItem" say which entries of "minItems" are ground, so they
 * are collected first. An unreadable file, a wrong structure or a depth outside the range of a
 * positive int gives an empty result with a reason.
 */
#include "tools/leaderboard-server/MapLength.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace leaderboard {
namespace {

// Entries are eleven "|"-separated fields: position, length, name, ..., count of copies.
constexpr std::size_t kFields = 11;

// getline yields nothing after a final separator, so that empty field is added by hand: "a|b|"
// gives "a", "b" and "". Otherwise an entry with an empty last field would count one field short.
std::vector<std::string> fieldsOf(const std::string& entry) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(entry);
    while (std::getline(in, field, '|')) fields.push_back(field);
    if (!entry.empty() && entry.back() == '|') fields.emplace_back();
    return fields;
}

}  // namespace

std::optional<int> mapLengthOf(const std::string& mapJsonPath, std::string& error) {
    std::ifstream in(mapJsonPath);
    if (!in) {
        error = "cannot read the map \"" + mapJsonPath + "\"";
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document map;
    map.Parse(text.c_str(), text.size());
    if (map.HasParseError() || !map.IsObject() || !map.HasMember("mainType") || !map["mainType"].IsObject() ||
        !map["mainType"].HasMember("mapItem") || !map["mainType"]["mapItem"].IsArray() ||
        !map.HasMember("minItems") || !map["minItems"].IsArray()) {
        error = "\"" + mapJsonPath + "\" is not a map (it needs \"mainType\".\"mapItem\" and \"minItems\")";
        return std::nullopt;
    }
    std::set<std::string> ground;
    for (const auto& name : map["mainType"]["mapItem"].GetArray())
        if (name.IsString()) ground.insert(name.GetString());
    long long deepest = 0;
    for (const auto& entry : map["minItems"].GetArray()) {
        if (!entry.IsString()) continue;
        const std::vector<std::string> fields = fieldsOf(entry.GetString());
        // The size test must come first, because fields[2] and fields[10] are read unchecked.
        if (fields.size() < kFields || !ground.contains(fields[2])) continue;
        const long long position = std::atoll(fields[0].c_str());
        const long long length = std::atoll(fields[1].c_str());
        const long long count = std::atoll(fields[10].c_str());
        // An entry at position 100 with length 50 and count 3 ends at 100 + 50 * 3 = 250. Taking
        // the maximum makes the order of entries irrelevant.
        deepest = std::max(deepest, position + length * count);
    }
    if (deepest <= 0 || deepest > 2147483647) {
        error = "\"" + mapJsonPath + "\" has no ground";
        return std::nullopt;
    }
    return static_cast<int>(deepest);
}

}  // namespace leaderboard

/*
 * Turns members of the parsed map configuration into floats, strings and ordered lists that the
 * map model can use directly. The readers look a member up by name, check its type and fall back
 * to a zero or empty result, so a bad member does not stop the reading. readItemConfig fetches the
 * root from the JSON store by itself, while the other readers take it from the caller.
 */
#include "game/world/MapConfig.h"

#include <string_view>

#include "engine/core/Log.h"
#include "game/data/JsonManager.h"

namespace map_config {

namespace {

// FindMember may only be used on an object, so any other value, including a root that failed to
// parse as one, counts as having no members.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// The type test is passed as a pointer to one of rapidjson's Is... methods, so that an absent
// member and a mistyped one end in the same log line and the same nullptr.
const rapidjson::Value* requiredMember(const rapidjson::Value& root, const char* key,
                                       bool (rapidjson::Value::*is)() const, const char* kind) {
    const rapidjson::Value* value = member(root, key);
    if (!value || !(value->*is)()) {
        engine::logWarning("\"%s\" of \"%s\" is missing or not %s", key, kFileName, kind);
        return nullptr;
    }
    return value;
}

}  // namespace

float readFloat(const rapidjson::Value& root, const char* key) {
    const rapidjson::Value* value = member(root, key);
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : 0.0f;
}

std::string readString(const rapidjson::Value& root, const char* key) {
    const rapidjson::Value* value = requiredMember(root, key, &rapidjson::Value::IsString, "a string");
    // Passing the length keeps a string whole even if it contains a zero character.
    return value ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

std::vector<std::pair<std::string, int>> readLayers(const rapidjson::Value& root) {
    std::vector<std::pair<std::string, int>> layers;
    const rapidjson::Value* object = requiredMember(root, "layers", &rapidjson::Value::IsObject, "an object");
    if (!object) return layers;
    for (const auto& layer : object->GetObject()) {
        // A z-order that is not an int becomes 0; the layer itself stays in the list.
        layers.emplace_back(layer.name.GetString(), layer.value.IsInt() ? layer.value.GetInt() : 0);
    }
    return layers;
}

std::vector<std::pair<std::string, std::vector<std::string>>> readMainTypes(const rapidjson::Value& root) {
    std::vector<std::pair<std::string, std::vector<std::string>>> types;
    const rapidjson::Value* object =
        requiredMember(root, "mainType", &rapidjson::Value::IsObject, "an object");
    if (!object) return types;
    for (const auto& type : object->GetObject()) {
        std::vector<std::string> names;
        if (type.value.IsArray()) {
            for (const auto& name : type.value.GetArray()) {
                if (name.IsString()) names.emplace_back(name.GetString());
            }
        }
        // A main type whose value is not an array is still listed, with no names, so the map model
        // still makes a cursor for it.
        types.emplace_back(type.name.GetString(), std::move(names));
    }
    return types;
}

std::vector<std::string> readMinItems(const rapidjson::Value& root) {
    std::vector<std::string> entries;
    const rapidjson::Value* array = requiredMember(root, "minItems", &rapidjson::Value::IsArray, "an array");
    if (!array) return entries;
    for (const auto& entry : array->GetArray()) {
        if (entry.IsString()) {
            entries.emplace_back(entry.GetString(), entry.GetStringLength());
        } else {
            engine::logWarning("a \"minItems\" entry of \"%s\" is not a string; skipped", kFileName);
        }
    }
    return entries;
}

std::string readItemConfig(const std::string& itemName, const char* key) {
    const rapidjson::Value& root = JsonManager::getInstance()->getRootNode(kFileName);
    const rapidjson::Value* configs = member(root, "mapItemConfig");
    const rapidjson::Value* config = configs ? member(*configs, itemName.c_str()) : nullptr;
    const rapidjson::Value* value = config ? member(*config, key) : nullptr;
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                      : std::string();
}

bool isGiftType(const std::string& mainType) {
    // The empty string is found at offset 0 of any text, so it is ruled out first; it is also what
    // unlisted item names have as their main type.
    return !mainType.empty() && std::string_view("buff,file,prop").find(mainType) != std::string_view::npos;
}

}  // namespace map_config

/*
 * Turns lookups in one JSON document into plain C++ values. find narrows the document to a section
 * and then to one entry; the read functions take such an entry and go through member for the key
 * before they check the value's type. The pointers handed out lead into the document JsonManager
 * holds, so they copy nothing and must not outlive it.
 */
#include "game/props/PropConfig.h"

#include "engine/core/Log.h"
#include "game/data/JsonManager.h"

namespace prop_config {
namespace {

const rapidjson::Value* member(const rapidjson::Value& entry, const char* key, const std::string& what) {
    // FindMember may be called on a JSON object alone, so any other value is turned away first;
    // entries from find have already passed this test.
    if (!entry.IsObject()) return nullptr;
    const auto found = entry.FindMember(key);
    if (found == entry.MemberEnd()) {
        engine::logWarning("%s: %s has no \"%s\"", kFileName, what.c_str(), key);
        return nullptr;
    }
    return &found->value;
}

const rapidjson::Value* sectionObject(const std::string& section) {
    rapidjson::Document& root = JsonManager::getInstance()->getRootNode(kFileName);
    if (!root.IsObject()) return nullptr;
    const auto found = root.FindMember(section.c_str());
    if (found == root.MemberEnd() || !found->value.IsObject()) {
        engine::logWarning("%s: no \"%s\" object", kFileName, section.c_str());
        return nullptr;
    }
    return &found->value;
}

}  // namespace

const rapidjson::Value* find(const std::string& section, const std::string& id) {
    const rapidjson::Value* object = sectionObject(section);
    if (!object) return nullptr;
    const auto found = object->FindMember(id.c_str());
    if (found == object->MemberEnd() || !found->value.IsObject()) {
        engine::logWarning("%s: \"%s\" has no entry \"%s\"", kFileName, section.c_str(), id.c_str());
        return nullptr;
    }
    return &found->value;
}

std::vector<std::string> ids(const std::string& section) {
    std::vector<std::string> result;
    if (const rapidjson::Value* object = sectionObject(section)) {
        // Takes the names without looking at the values, so an id listed here can still get null
        // from find when its value is not an object.
        for (const auto& entry : object->GetObject()) result.emplace_back(entry.name.GetString());
    }
    return result;
}

std::string readString(const rapidjson::Value& entry, const char* key, const std::string& what) {
    const rapidjson::Value* value = member(entry, key, what);
    if (!value) return {};
    if (!value->IsString()) {
        engine::logWarning("%s: \"%s\" of %s is not a string", kFileName, key, what.c_str());
        return {};
    }
    // The explicit length keeps text that follows an embedded null character.
    return {value->GetString(), value->GetStringLength()};
}

int readInt(const rapidjson::Value& entry, const char* key, const std::string& what) {
    const rapidjson::Value* value = member(entry, key, what);
    if (!value) return 0;
    // IsInt wants an integer that fits 32 bits: 5 is read as 5, while 5.0 or 3000000000 is logged
    // and read as 0.
    if (!value->IsInt()) {
        engine::logWarning("%s: \"%s\" of %s is not an integer", kFileName, key, what.c_str());
        return 0;
    }
    return value->GetInt();
}

float readFloat(const rapidjson::Value& entry, const char* key, const std::string& what) {
    const rapidjson::Value* value = member(entry, key, what);
    if (!value) return 0.0f;
    if (!value->IsNumber()) {
        engine::logWarning("%s: \"%s\" of %s is not a number", kFileName, key, what.c_str());
        return 0.0f;
    }
    return static_cast<float>(value->GetDouble());
}

}  // namespace prop_config

/*
 * Builds a JSON object member by member in a RapidJSON document whose allocator owns copies of the
 * keys and values, then writes it out as text.
 */
#include "game/data/SimpleJsonObject.h"

#include "game/data/JsonText.h"

SimpleJsonObject::SimpleJsonObject() : _document(rapidjson::kObjectType) {}

// Moves the value in and leaves null behind, so its content must already live in this document's
// allocator.
void SimpleJsonObject::append(const std::string& key, rapidjson::Value& value) {
    auto& allocator = _document.GetAllocator();
    _document.AddMember(rapidjson::Value(key, allocator), value, allocator);
}

void SimpleJsonObject::addKeyValue(const std::string& key, const std::string& value) {
    rapidjson::Value copy(value, _document.GetAllocator());
    append(key, copy);
}

void SimpleJsonObject::addKeyValue(const std::string& key, const char* value) {
    addKeyValue(key, std::string(value != nullptr ? value : ""));
}

void SimpleJsonObject::addKeyValue(const std::string& key, std::int32_t value) {
    rapidjson::Value number(value);
    append(key, number);
}

void SimpleJsonObject::addKeyValue(const std::string& key, rapidjson::Value&& value) {
    rapidjson::Value copy(value, _document.GetAllocator());
    value.SetNull();
    append(key, copy);
}

// Answers an empty object when no text could be made.
std::string SimpleJsonObject::getString() const { return JsonText::write(_document, false).value_or("{}"); }

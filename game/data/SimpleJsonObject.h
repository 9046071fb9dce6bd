// A builder for flat JSON objects that are sent as text (leaderboard requests, native dialogs).
// Members keep the order of the calls; a key added twice is present twice.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

class SimpleJsonObject {
public:
    SimpleJsonObject();

    void addKeyValue(const std::string& key, const std::string& value);
    void addKeyValue(const std::string& key, const char* value);
    void addKeyValue(const std::string& key, std::int32_t value);
    // Takes the value over (it is left null). Its content is copied into this object, so it
    // may come from any document.
    void addKeyValue(const std::string& key, rapidjson::Value&& value);

    // Compact: no spaces or line breaks.
    std::string getString() const;

private:
    void append(const std::string& key, rapidjson::Value& value);

    rapidjson::Document _document;
};

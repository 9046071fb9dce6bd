// Turning JSON text into documents and back with RapidJSON, refusing what RapidJSON would take
// for valid by mistake or could not survive (stray bytes, nesting deep enough to overflow).
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

class JsonText {
public:
    JsonText() = delete;

    // Default flags. False, with a null root, when the text is not a JSON text.
    static bool parse(rapidjson::Document& document, const std::string& text);
    // Pretty: four spaces of indent per level; otherwise compact. Empty when the value holds
    // something JSON cannot express (a non-finite number).
    static std::optional<std::string> write(const rapidjson::Value& value, bool pretty);
};

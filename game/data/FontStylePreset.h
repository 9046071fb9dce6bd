// One named text style of "fontStyle.json" as it applies to the current language: font, size,
// colour, spacing, the box the text must fit, outline and shadow.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "engine/core/Color.h"

struct FontStylePreset {
    static constexpr const char* kFileName = "fontStyle.json";
    // The member of a style entry used for languages the entry does not name.
    static constexpr const char* kDefaultLanguage = "default";

    std::string font;
    int fontSize = 0;
    engine::Color4B fontColor;
    int kernings = 0;
    // 0 or less: no limit.
    int maxWidth = 0;
    int maxHeight = 0;
    bool outlineEnable = false;
    engine::Color4B outlineColor;
    int outline = 0;
    bool shadowEnable = false;
    engine::Color4B shadowColor;
    int shadowOffsetX = 0;
    int shadowOffsetY = 0;
    int shadowBlurRadius = 0;

    // Missing numbers are 0 and missing switches false; a switch is on only for the JSON
    // literal true. Null (after a log line naming the style) without "font" or "fontColor".
    static std::optional<FontStylePreset> fromJson(const rapidjson::Value& style,
                                                   const std::string& styleName);

    // The style `styleName` for `language` (else its "default") from the document store. Null
    // after a log line when the file, the style or both members are missing.
    static std::optional<FontStylePreset> find(const std::string& styleName, const std::string& language);
};

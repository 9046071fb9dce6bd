/*
 * Reads a named style out of the JSON store in two stages. find() locates the object, first by
 * style name and then by language with a default behind it; fromJson() takes its fields over into
 * a FontStyleSpec. Each failure on the way logs a line with the style name and yields an empty
 * optional, so callers need a single check. Inside find() each level is known to exist before the
 * next one is searched.
 */
#include "game/data/FontStyleSpec.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/data/JsonManager.h"
#include "game/ui/GameUtils.h"

namespace {

// Lets lookups follow one another without a type check at each level: a parent that is a string or
// an array gives null, just like an absent name.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Whole numbers by contract; a fraction written anyway is cut rather than trusted to GetInt.
int integer(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    if (value == nullptr || !value->IsNumber()) return 0;
    // The exact path for values that fit an int. Fractions and larger whole numbers go through
    // double below: -7.9 becomes -7 and 5000000000 becomes 2147483647.
    if (value->IsInt()) return value->GetInt();
    const double number = value->GetDouble();
    if (!std::isfinite(number)) return 0;
    constexpr double kLowest = std::numeric_limits<int>::lowest();
    constexpr double kHighest = std::numeric_limits<int>::max();
    return static_cast<int>(number < kLowest ? kLowest : (number > kHighest ? kHighest : number));
}

// Absent, null, 0, 1 and "true" all count as off.
bool literalTrue(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value != nullptr && value->IsTrue();
}

const char* text(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value != nullptr && value->IsString() ? value->GetString() : nullptr;
}

engine::Color4B color(const rapidjson::Value& object, const char* name) {
    // A missing or non-string colour is passed on as an empty string, so that the parser does not
    // receive a null pointer from here.
    const char* value = text(object, name);
    return GameUtils::RGBAStringToColor(value != nullptr ? value : "");
}

}  // namespace

std::optional<FontStyleSpec> FontStyleSpec::fromJson(const rapidjson::Value& style, const std::string& styleName) {
    const char* font = text(style, "font");
    const char* fontColor = text(style, "fontColor");
    // Both are required and tested before the spec is built, so a caller never gets a style
    // without them; missing numbers and switches become 0 and off instead.
    if (font == nullptr || fontColor == nullptr) {
        engine::log("font style %s lacks \"font\" or \"fontColor\"; the text keeps its look", styleName.c_str());
        return std::nullopt;
    }
    FontStyleSpec spec;
    spec.font = font;
    spec.fontSize = integer(style, "fontSize");
    spec.fontColor = GameUtils::RGBAStringToColor(fontColor);
    spec.kernings = integer(style, "kernings");
    spec.maxWidth = integer(style, "maxWidth");
    spec.maxHeight = integer(style, "maxHeight");
    spec.outlineEnable = literalTrue(style, "outlineEnable");
    if (spec.outlineEnable) spec.outlineColor = color(style, "outlineColor");
    spec.outline = integer(style, "outline");
    spec.shadowEnable = literalTrue(style, "shadowEnable");
    if (spec.shadowEnable) spec.shadowColor = color(style, "shadowColor");
    spec.shadowOffsetX = integer(style, "shadowOffsetX");
    spec.shadowOffsetY = integer(style, "shadowOffsetY");
    spec.shadowBlurRadius = integer(style, "shadowBlurRadius");
    return spec;
}

std::optional<FontStyleSpec> FontStyleSpec::find(const std::string& styleName, const std::string& language) {
    JsonManager* store = JsonManager::getInstance();
    store->loadJson(kFileName, true);
    if (!store->isLoaded(kFileName)) {
        engine::log("%s is missing; font style %s is not applied", kFileName, styleName.c_str());
        return std::nullopt;
    }
    const rapidjson::Value* entry = member(store->getRootNode(kFileName), styleName.c_str());
    if (entry == nullptr || !entry->IsObject()) {
        engine::log("font style %s is not in %s", styleName.c_str(), kFileName);
        return std::nullopt;
    }
    const rapidjson::Value* style = member(*entry, language.c_str());
    if (style == nullptr) style = member(*entry, kDefaultLanguage);
    // Covers both a missing default and a found member of the wrong type.
    if (style == nullptr || !style->IsObject()) {
        engine::log("font style %s has neither \"%s\" nor \"%s\"", styleName.c_str(), language.c_str(),
                    kDefaultLanguage);
        return std::nullopt;
    }
    return fromJson(*style, styleName);
}

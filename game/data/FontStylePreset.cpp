/*
 * Turns one entry of the style file into a FontStylePreset. find() has the document store load the
 * file, walks from the root to the style entry and on to the member for the language or the
 * default, and hands that object to fromJson(). The small readers check the JSON type before each
 * access and give a neutral value when a member is missing or of another type, so a badly typed
 * number or switch does not stop a style. In fromJson() only a missing font or font colour does.
 */
#include "game/data/FontStylePreset.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/base/GameUtils.h"
#include "game/data/JsonManager.h"

namespace {

// Null both for a missing member and for a parent that is not an object, on which RapidJSON's
// FindMember would assert. The pointer refers into the document, so it is good only while that
// value stays in place.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Whole numbers by contract; a fraction written anyway is cut rather than trusted to GetInt.
int integer(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    if (value == nullptr || !value->IsNumber()) return 0;
    if (value->IsInt()) return value->GetInt();
    const double number = value->GetDouble();
    if (!std::isfinite(number)) return 0;
    // Clamped before the cast, since converting a double outside the range of int is undefined:
    // 12.7 gives 12, 3e9 gives 2147483647.
    constexpr double kLowest = std::numeric_limits<int>::lowest();
    constexpr double kHighest = std::numeric_limits<int>::max();
    return static_cast<int>(number < kLowest ? kLowest : (number > kHighest ? kHighest : number));
}

// Neither 1 nor the string "true" counts as on.
bool literalTrue(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value != nullptr && value->IsTrue();
}

const char* text(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value != nullptr && value->IsString() ? value->GetString() : nullptr;
}

engine::Color4B color(const rapidjson::Value& object, const char* name) {
    const char* value = text(object, name);
    return GameUtils::RGBAStringToColor(value != nullptr ? value : "");
}

}  // namespace

std::optional<FontStylePreset> FontStylePreset::fromJson(const rapidjson::Value& style,
                                                         const std::string& styleName) {
    const char* font = text(style, "font");
    const char* fontColor = text(style, "fontColor");
    if (font == nullptr || fontColor == nullptr) {
        engine::logWarning("font style %s lacks \"font\" or \"fontColor\"; the text keeps its look",
                           styleName.c_str());
        return std::nullopt;
    }
    FontStylePreset preset;
    preset.font = font;
    preset.fontSize = integer(style, "fontSize");
    preset.fontColor = GameUtils::RGBAStringToColor(fontColor);
    preset.kernings = integer(style, "kernings");
    preset.maxWidth = integer(style, "maxWidth");
    preset.maxHeight = integer(style, "maxHeight");
    preset.outlineEnable = literalTrue(style, "outlineEnable");
    // Read only when the outline is on; otherwise outlineColor keeps its default. The outline
    // width below is read either way.
    if (preset.outlineEnable) preset.outlineColor = color(style, "outlineColor");
    preset.outline = integer(style, "outline");
    preset.shadowEnable = literalTrue(style, "shadowEnable");
    if (preset.shadowEnable) preset.shadowColor = color(style, "shadowColor");
    preset.shadowOffsetX = integer(style, "shadowOffsetX");
    preset.shadowOffsetY = integer(style, "shadowOffsetY");
    preset.shadowBlurRadius = integer(style, "shadowBlurRadius");
    return preset;
}

std::optional<FontStylePreset> FontStylePreset::find(const std::string& styleName,
                                                     const std::string& language) {
    JsonManager* store = JsonManager::getInstance();
    // Requested on every lookup, so no caller has to load the file first.
    store->loadJson(kFileName, true);
    if (!store->isLoaded(kFileName)) {
        engine::logWarning("%s is missing; font style %s is not applied", kFileName, styleName.c_str());
        return std::nullopt;
    }
    const rapidjson::Value* entry = member(store->getRootNode(kFileName), styleName.c_str());
    if (entry == nullptr || !entry->IsObject()) {
        engine::logWarning("font style %s is not in %s", styleName.c_str(), kFileName);
        return std::nullopt;
    }
    // The default is tried only when the language has no member; a member that is there but is not
    // an object ends in null.
    const rapidjson::Value* style = member(*entry, language.c_str());
    if (style == nullptr) style = member(*entry, kDefaultLanguage);
    if (style == nullptr || !style->IsObject()) {
        engine::logWarning("font style %s has neither \"%s\" nor \"%s\"", styleName.c_str(), language.c_str(),
                           kDefaultLanguage);
        return std::nullopt;
    }
    return fromJson(*style, styleName);
}

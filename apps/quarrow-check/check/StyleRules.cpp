#include <set>

#include "check/ColorText.h"
#include "check/Rules.h"

namespace quarrow_check {

namespace {

void checkStyle(const rapidjson::Value& style, const std::string& label, const AssetTree& assets,
                Report& report) {
    if (!style.IsObject()) {
        report.error(kFontStyle, label, "must be an object");
        return;
    }
    const std::string font = stringOr(style, "font");
    if (font.empty()) {
        report.error(kFontStyle, label, "lacks \"font\"");
    } else if (!assets.hasFile(font)) {
        report.error(kFontStyle, label, "font \"" + font + "\" is not among the resources");
    }
    // These keys are optional, but a value that is present must be an integer. RapidJSON reads
    // 12.0 as a double, so it is refused just like 12.5 or "12".
    for (const char* key : {"fontSize", "kernings", "maxWidth", "maxHeight", "outline", "shadowOffsetX",
                            "shadowOffsetY", "shadowBlurRadius"}) {
        const rapidjson::Value* value = member(style, key);
        if (value && !value->IsInt())
            report.error(kFontStyle, label, std::string("\"") + key + "\" must be a whole number");
    }
    // Unlike the other numbers, the font size is required. An absent size is reported only here,
    // while 12.5 is reported both above and here. IsInt must come before GetInt, which needs an
    // integer value.
    const rapidjson::Value* size = member(style, "fontSize");
    if (!size || !size->IsInt() || size->GetInt() <= 0)
        report.error(kFontStyle, label, "\"fontSize\" must be greater than 0");
    // An absent colour, one of another type and one that does not parse with four components all
    // give the same message.
    auto colour = [&](const char* key) {
        const rapidjson::Value* value = member(style, key);
        if (!value || !value->IsString() || !isColorText(value->GetString(), 4)) {
            report.error(kFontStyle, label, std::string("\"") + key + "\" must be a colour \"r,g,b,a\"");
        }
    };
    colour("fontColor");
    // Pairs each switch with the colour it makes necessary. When the switch is absent or false,
    // the colour is not looked at, so even a malformed one passes.
    for (const auto& [flag, colourKey] :
         {std::pair{"outlineEnable", "outlineColor"}, {"shadowEnable", "shadowColor"}}) {
        const rapidjson::Value* value = member(style, flag);
        if (!value) continue;
        // Numbers and strings such as 1 or "true" do not count as switches.
        if (!value->IsBool()) {
            report.error(kFontStyle, label,
                         std::string("\"") + flag + "\" must be the JSON literal true or false");
        } else if (value->GetBool()) {
            colour(colourKey);
        }
    }
}

}  // namespace

void checkFontStyles(const Content& content, const References& references, const AssetTree& assets,
                     Report& report) {
    const rapidjson::Value* root = content.root(kFontStyle);
    if (!root) return;
    if (!root->IsObject()) {
        report.error(kFontStyle, "", "the root must be an object of styles");
        return;
    }
    std::set<std::string> allowed(supportedLanguages().begin(), supportedLanguages().end());
    // "default" is allowed as a key beside the languages, though it is not one of them.
    allowed.insert("default");
    for (const auto& entry : root->GetObject()) {
        const std::string name = entry.name.GetString();
        if (!entry.value.IsObject()) {
            report.error(kFontStyle, "\"" + name + "\"", "must be an object of styles by language");
            continue;
        }
        for (const auto& language : entry.value.GetObject()) {
            const std::string code = language.name.GetString();
            const std::string label = "\"" + name + "\" " + code;
            if (!allowed.count(code))
                report.error(kFontStyle, label, "is neither a supported language nor \"default\"");
            // The style is checked even under an unknown language code, so one run shows both
            // problems.
            checkStyle(language.value, label, assets, report);
        }
        // A style without "default" must cover each supported language itself, and each gap is a
        // separate error. With "default" present, any language may be left out.
        if (!member(entry.value, "default")) {
            for (const std::string& code : supportedLanguages()) {
                if (!member(entry.value, code.c_str())) {
                    report.error(kFontStyle, "\"" + name + "\"",
                                 "has neither \"default\" nor a style for \"" + code + "\"");
                }
            }
        }
    }
    std::set<std::string> reported;
    for (const Named& style : references.fontStyles) {
        // Presence is tested before the name is recorded, so each missing style gives one error,
        // naming its first user.
        if (!member(*root, style.name.c_str()) && reported.insert(style.name).second) {
            report.error(kFontStyle, "\"" + style.name + "\"", "is missing; it is used by " + style.by);
        }
    }
}

}  // namespace quarrow_check

// The game's configuration documents, parsed once, with the reasons for those that cannot be
// read reported by file.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check/AssetTree.h"
#include "check/Report.h"

namespace quarrow_check {

// The documents the game loads by name.
inline constexpr const char* kMap = "map.json";
inline constexpr const char* kProp = "prop.json";
inline constexpr const char* kOverStepAI = "overStepAI.json";
inline constexpr const char* kPlayerNames = "playerNames.json";
inline constexpr const char* kFontStyle = "fontStyle.json";
inline constexpr const char* kI18n = "i18n.json";
inline constexpr const char* kUiTrans = "uiTrans.json";
inline constexpr const char* kUserDataTemplate = "userData.json";
inline constexpr const char* kUserData = "QuarrowUserData.json";
inline constexpr const char* kArmatureList = "armatures.json";
inline constexpr const char* kSoundList = "sounds/sounds.json";

// The 14 languages every text is written in, in the game's order.
const std::vector<std::string>& supportedLanguages();

class Content {
public:
    // Loads every document above through the search paths; a missing or broken one is reported
    // and then absent.
    Content(const AssetTree& assets, Report& report);
    // From texts already in memory (tests): name -> JSON text.
    Content(const std::map<std::string, std::string>& texts, Report& report);

    // The root of a document, or null when it could not be loaded.
    const rapidjson::Value* root(const std::string& name) const;

private:
    void parse(const std::string& name, const std::string& text, Report& report);

    std::map<std::string, std::unique_ptr<rapidjson::Document>> _documents;
};

// Small typed readers for rules: "file: entry: message" when the member is missing or mistyped.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key);
std::string stringOr(const rapidjson::Value& object, const char* key, const std::string& fallback = "");

}  // namespace quarrow_check

/*
 * Reads the configuration documents, parses them and keeps them by name; root() lends out pointers
 * that live as long as the Content object. A document that cannot be resolved or parsed is
 * reported and gets no entry, so the rules must expect null. member() and stringOr() let them look
 * up values without testing the parent first.
 */
#include "check/Content.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"

namespace quarrow_check {

const std::vector<std::string>& supportedLanguages() {
    static const std::vector<std::string> languages{"zh", "en", "fr", "de", "es", "ru", "ko",
                                                    "ja", "pt", "tc", "vi", "th", "id", "ms"};
    return languages;
}

namespace {

const std::vector<std::string>& documentNames() {
    static const std::vector<std::string> names{kMap,       kProp,         kOverStepAI, kPlayerNames,
                                                kFontStyle, kI18n,         kUiTrans,    kUserDataTemplate,
                                                kUserData,  kArmatureList, kSoundList};
    return names;
}

}  // namespace

Content::Content(const AssetTree& assets, Report& report) {
    for (const std::string& name : documentNames()) {
        auto resolved = assets.resolve(name);
        if (!resolved) {
            report.error(name, "", "is missing from the resources");
            continue;
        }
        // Binary mode gives the parser the file's bytes without line-end conversion.
        std::ifstream in(assets.root() / *resolved, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        parse(name, text.str(), report);
    }
}

Content::Content(const std::map<std::string, std::string>& texts, Report& report) {
    for (const auto& [name, text] : texts) parse(name, text, report);
}

void Content::parse(const std::string& name, const std::string& text, Report& report) {
    auto document = std::make_unique<rapidjson::Document>();
    std::string why;
    if (!engine::json::parseText(*document, text, why)) {
        report.error(name, "", "is not valid JSON: " + why);
        return;
    }
    // Stored only after a successful parse, so a half-read document can never be reached through
    // root().
    _documents[name] = std::move(document);
}

const rapidjson::Value* Content::root(const std::string& name) const {
    auto it = _documents.find(name);
    return it == _documents.end() ? nullptr : it->second.get();
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    // FindMember() may only be called on an object; this test lets callers pass array elements or
    // mistyped values directly.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string stringOr(const rapidjson::Value& object, const char* key, const std::string& fallback) {
    const rapidjson::Value* value = member(object, key);
    // The fallback covers only a missing or mistyped member; a string that is present but empty is
    // returned as it is.
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : fallback;
}

}  // namespace quarrow_check

/*
 * Keeps the current language and answers text lookups in it from the JSON text table. The
 * constructor settles the language from the saved choice or else from the device, and sets the
 * fallback fonts to match; setLanguageType() changes it later and tells listeners by an event.
 * getString() and hasString() are static and go through the shared instance. A text that cannot be
 * found is returned as its key, so gaps show on screen.
 */
#include "game/data/I18N.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "game/base/GameObjects.h"
#include "game/base/SdkBridge.h"
#include "game/base/TypedEvents.h"
#include "game/data/DeviceLanguage.h"
#include "game/data/FallbackFonts.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"

namespace {

I18N* s_instance = nullptr;

}  // namespace

I18N* I18N::getInstance() {
    return GameObjects::instance(s_instance, "I18N", [] { return std::unique_ptr<I18N>(new I18N()); });
}

void I18N::destroyInstance() { GameObjects::destroy(s_instance); }

const std::vector<std::string>& I18N::supportedLanguages() {
    static const std::vector<std::string> languages{"zh", "en", "fr", "de", "es", "ru", "ko",
                                                    "ja", "pt", "tc", "vi", "th", "id", "ms"};
    return languages;
}

I18N::I18N() : supportLangs(supportedLanguages()) {
    JsonManager::getInstance()->loadJson(kFileName, true);
    languageType = UserData::getInstance()->getStringByTag(kLanguageKey, "");
    if (languageType.empty()) {
        // The device's language is not saved here, so it is asked for again at the next start
        // until a choice is stored.
        languageType = deviceLanguage();
    } else if (!isSupported(languageType)) {
        // A code this build ships no texts for would show every text by its key. The stored
        // choice stays as it is: a later build may know the language again.
        const std::string stored = languageType;
        languageType = shippedOrFallback(stored);
        engine::logWarning("stored language \"%s\" is not shipped; the texts are in \"%s\"", stored.c_str(),
                           languageType.c_str());
    }
    FallbackFonts::applyFor(languageType);
}

std::string I18N::deviceLanguage() const {
    std::string code = device_language::current();
    // The locale's language part is "zh" for both Chinese scripts, so the platform is asked which
    // one is meant; "tc" is the game's own code for the traditional one.
    if (code == "zh" && SDK_Call("isTraditionalChinese", "") == "true") code = "tc";
    return shippedOrFallback(code);
}

std::string I18N::shippedOrFallback(const std::string& code) const {
    // "in" is the older code for Indonesian, which some systems still report; the game's list has
    // it as "id".
    if (code == "in") return "id";
    return isSupported(code) ? code : kFallbackLanguage;
}

bool I18N::isSupported(const std::string& code) const {
    return std::find(supportLangs.begin(), supportLangs.end(), code) != supportLangs.end();
}

const rapidjson::Value* I18N::textTable() const {
    JsonManager* store = JsonManager::getInstance();
    if (!store->isLoaded(kFileName)) return nullptr;
    const rapidjson::Value& root = store->getRootNode(kFileName);
    return root.IsObject() ? &root : nullptr;
}

std::string I18N::getString(const std::string& key) {
    const I18N& self = *getInstance();
    const rapidjson::Value* table = self.textTable();
    if (table == nullptr) return key;
    const auto entry = table->FindMember(key.c_str());
    if (entry == table->MemberEnd() || !entry->value.IsObject()) return key;
    // An entry without a text in the current language gives the key too, while an empty text is
    // returned as it is.
    const auto text = entry->value.FindMember(self.languageType.c_str());
    if (text == entry->value.MemberEnd() || !text->value.IsString()) return key;
    return {text->value.GetString(), text->value.GetStringLength()};
}

// Looks only for the entry, so getString() can still return the key when the entry lacks the
// current language.
bool I18N::hasString(const std::string& key) {
    const rapidjson::Value* table = getInstance()->textTable();
    if (table == nullptr) return false;
    const auto entry = table->FindMember(key.c_str());
    return entry != table->MemberEnd() && entry->value.IsObject();
}

// Expects one of supportedLanguages(): the code is taken and stored as given, without the fallback
// the constructor applies.
void I18N::setLanguageType(const std::string& code) {
    languageType = code;
    // Before the event, so that the texts laid out again by its listeners use the new faces.
    FallbackFonts::applyFor(languageType);
    UserData::getInstance()->setStringByTag(kLanguageKey, code);
    // Sent last, so that listeners already find the new language in this object and in the user
    // data.
    events::send(events::kLanguageChange);
}

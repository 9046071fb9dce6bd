// Every text the player reads, by text key, in the player's language: the table "i18n.json"
// and the language choice (stored in the user data, else the device's).
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

// Main thread only. The language is decided once, when the singleton is made; afterwards only
// setLanguageType changes it.
class I18N {
public:
    static constexpr const char* kFileName = "i18n.json";
    // The user-data key of the player's choice; "" while the player has not chosen.
    static constexpr const char* kLanguageKey = "language";
    // The language of a device, or a stored choice, that the game has no texts for.
    static constexpr const char* kFallbackLanguage = "en";
    // Every language the texts are written in, in the order getSupportLangs gives.
    static const std::vector<std::string>& supportedLanguages();

    // Made on first use: loads the table (an updated copy in the writable folder first) and
    // decides the language. Held by GameObjects until the next reset. Needs the search paths set
    // (the table and the fonts), the JSON store and the user data (the stored language) first.
    static I18N* getInstance();
    // Forgets the singleton; the next getInstance decides the language again. For tests and
    // for starting over.
    static void destroyInstance();

    virtual ~I18N() = default;
    I18N(const I18N&) = delete;
    I18N& operator=(const I18N&) = delete;

    // The text of `key` in the current language, or `key` itself when the table lacks the key
    // or has no text for that language, so that missing texts show up by name.
    static std::string getString(const std::string& key);
    // Whether the table has an entry for `key`, so that a text that may be a key or the words
    // themselves (a diary page) can be told apart.
    static bool hasString(const std::string& key);

    std::string getLanguageType() const { return languageType; }
    // Stores the choice in the user data, then sends "languageChange".
    void setLanguageType(const std::string& code);
    // "zh", "en", "fr", "de", "es", "ru", "ko", "ja", "pt", "tc", "vi", "th", "id", "ms";
    // "zh" is simplified and "tc" traditional Chinese.
    const std::vector<std::string>& getSupportLangs() const { return supportLangs; }

    bool isSupported(const std::string& code) const;

private:
    I18N();
    // The language when the player has not chosen one: the device's, with the corrections for
    // traditional Chinese and the old code of Indonesian, "en" when unsupported.
    std::string deviceLanguage() const;
    // The code itself when shipped, the new code for the old one of Indonesian, else English.
    std::string shippedOrFallback(const std::string& code) const;
    // The root of the table in the document store (looked up on every use, so that a reloaded
    // table never leaves a stale pointer); null when the table is missing.
    const rapidjson::Value* textTable() const;

    std::vector<std::string> supportLangs;
    std::string languageType;
};

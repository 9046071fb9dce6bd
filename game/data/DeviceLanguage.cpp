/*
 * Picks the first non-empty locale variable and cuts its leading letters out as a lower-case
 * language code.
 */
#include "game/data/DeviceLanguage.h"

#include <cstdlib>

namespace device_language {

namespace {

constexpr const char* kFallback = "en";

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string fromLocale(std::string_view locale) {
    // Checked before the letter scan, which would otherwise turn "C.UTF-8" into "c" and "POSIX"
    // into "posix".
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return kFallback;
    std::string code;
    for (const char c : locale) {
        if (!isLetter(c)) break;
        code.push_back(toLower(c));
    }
    return code.empty() ? kFallback : code;
}

std::string current() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A value of "C" ends the search too: LC_ALL=C gives "en" even with LANG=fr_FR.
        if (value != nullptr && *value != '\0') return fromLocale(value);
    }
    return kFallback;
}

}  // namespace device_language

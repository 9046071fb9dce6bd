/*
 * Picks the desktop's locale from environment variables and breaks its name into language, script
 * and territory. The variables are read through a callable, so a caller can supply values of its
 * own. Parsing normalizes letter case, which lets the check for traditional Chinese compare plain
 * strings.
 */
#include "platform/desktop/DesktopLocale.h"

#include <cctype>
#include <cstdlib>

namespace platform {
namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string title(std::string text) {
    text = lower(std::move(text));
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

std::string processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

LocaleName parseLocaleName(const std::string& text) {
    LocaleName locale;
    std::string rest = text;
    std::string modifier;
    // Modifier and encoding are cut off before the split, so neither sticks to the last subtag:
    // "zh_TW.UTF-8@hant" leaves "zh_TW" and the modifier "hant".
    if (const auto at = rest.find('@'); at != std::string::npos) {
        modifier = rest.substr(at + 1);
        rest.erase(at);
    }
    if (const auto dot = rest.find('.'); dot != std::string::npos) rest.erase(dot);
    if (rest.empty() || rest == "C" || rest == "POSIX") return locale;

    // Subtags after the language: a 4-letter one is a script, a 2-letter or 3-digit one a
    // territory.
    std::size_t start = 0;
    bool first = true;
    // After a trailing separator `start` equals the size; that gives one last empty part, which
    // matches no length below.
    while (start <= rest.size()) {
        const auto end = rest.find_first_of("_-", start);
        const std::string part =
            rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (first) {
            locale.language = lower(part);
            first = false;
        } else if (part.size() == 4) {
            locale.script = title(part);
        } else if (part.size() == 2 || part.size() == 3) {
            locale.territory = upper(part);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A script subtag wins over the modifier; modifiers such as "euro" are dropped.
    if (locale.script.empty() && (lower(modifier) == "hant" || lower(modifier) == "hans")) {
        locale.script = title(modifier);
    }
    return locale;
}

LocaleName desktopLocale(const Environment& environment) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset. The first non-empty one decides, even when it is "C"
        // and yields no language.
        const std::string value = environment(name);
        if (!value.empty()) return parseLocaleName(value);
    }
    return {};
}

bool usesTraditionalChinese(const LocaleName& locale) {
    if (locale.language != "zh") return false;
    // A named script overrides the territory: "zh-Hans-TW" gives false, "zh_TW" true.
    if (!locale.script.empty()) return locale.script == "Hant";
    return locale.territory == "TW" || locale.territory == "HK" || locale.territory == "MO";
}

}  // namespace platform

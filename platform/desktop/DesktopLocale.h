// The desktop's locale as POSIX environments give it (LC_ALL, then LC_MESSAGES, then LANG).
#pragma once

#include <functional>
#include <string>

namespace platform {

struct LocaleName {
    std::string language;   // lower case, "zh"; "" when unset or "C"/"POSIX"
    std::string territory;  // upper case, "TW"
    std::string script;     // title case, "Hant", from "zh-Hant" or the modifier "@hant"
};

using Environment = std::function<std::string(const char* name)>;
// The process environment.
std::string processEnvironment(const char* name);

// "zh_TW.UTF-8", "zh-Hant-HK", "pt_BR@euro"...
LocaleName parseLocaleName(const std::string& text);
LocaleName desktopLocale(const Environment& environment = processEnvironment);
// Chinese written in the traditional script: Taiwan, Hong Kong, Macau, or the script named.
bool usesTraditionalChinese(const LocaleName& locale);

}  // namespace platform

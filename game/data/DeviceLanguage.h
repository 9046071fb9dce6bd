// The language the device is set to, as a two-letter code: on a computer from the locale
// settings of the environment.
#pragma once

#include <string>
#include <string_view>

namespace device_language {

// The language part of a POSIX locale name ("pt_BR.UTF-8" → "pt", "zh-Hant" → "zh"), lower
// case. "C", "POSIX" and names without letters give "en".
std::string fromLocale(std::string_view locale);

// From the first non-empty one of LC_ALL, LC_MESSAGES and LANG (the order in which the C
// library chooses the language of messages); "en" when none is set.
std::string current();

}  // namespace device_language

// Texts of the text table used as printf formats with one argument, made safe: only the first
// conversion of the argument's kind takes it, every other conversion stays as written (logged),
// and the result holds at most 119 bytes, cut at a character boundary.
#pragma once

#include <string>

namespace dialog_text {

inline constexpr std::size_t kMaxFormattedLength = 119;

// The first %d or %i (with flags, width and precision) takes `value`.
std::string formatInt(const std::string& format, int value);
// The first %s (with flags, width and precision) takes `value`.
std::string formatString(const std::string& format, const std::string& value);
// Cuts to kMaxFormattedLength bytes without splitting a UTF-8 character.
std::string limitLength(std::string text);

}  // namespace dialog_text

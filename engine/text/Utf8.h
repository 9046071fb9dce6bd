// UTF-8 <-> code points, forgiving: text comes from data files and must never stop a label.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Malformed or truncated sequences become U+FFFD, one per bad byte, so indices stay predictable.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view codePoints);

}  // namespace engine

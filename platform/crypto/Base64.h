// Base64 with the standard alphabet (RFC 4648 section 4): '=' padding, no line breaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Data.h"

namespace platform::base64 {

std::string encode(const engine::Data& bytes);
std::string encode(std::string_view bytes);
// Empty on any character outside the alphabet, a bad length or misplaced padding.
std::optional<engine::Data> decode(std::string_view text);

}  // namespace platform::base64

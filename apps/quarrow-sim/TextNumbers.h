// Whole-word numbers from command lines and scripts: the text must be the number and nothing
// else ("3x" and "" are not numbers).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

std::optional<long> parseInteger(std::string_view text);
// Finite values only.
std::optional<double> parseReal(std::string_view text);

// Splits at runs of spaces and tabs; no empty words.
std::vector<std::string_view> splitWords(std::string_view text);

}  // namespace sim

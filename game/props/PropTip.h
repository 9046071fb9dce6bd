// The tip text of a tool in the player's language, with its attack and life limit filled in.
#pragma once

#include <string>

class Prop;

// "" for null. In Chinese the tool's own tip; otherwise its localised tip with the first "#"
// replaced by the attack and the first "$" by the life limit.
std::string getTip(const Prop* prop);

// Replaces the first occurrence of `mark` (nothing when absent).
std::string replaceFirst(std::string text, const std::string& mark, const std::string& replacement);

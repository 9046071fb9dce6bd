// Colour strings of the configuration: "r,g,b" or "r,g,b,a", decimal parts from 0 to 255.
#pragma once

#include <string>

namespace quarrow_check {

// The text has exactly `parts` decimal integers from 0 to 255, separated by commas.
bool isColorText(const std::string& text, int parts);

}  // namespace quarrow_check

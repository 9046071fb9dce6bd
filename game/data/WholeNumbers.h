// Floats of the game (seconds, metres, speeds) as the whole numbers it stores and shows, without
// the undefined conversion of a value beyond the int range: a clock set to the far future, a
// play time summed on top of an edited save.
#pragma once

#include <cmath>
#include <limits>

namespace whole_numbers {

// Truncated toward zero; the ends of the int range for values beyond them, 0 for NaN.
inline int truncated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace whole_numbers

// Reading the comma-separated colour components of configuration strings.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace color_string {

struct Components {
    std::array<std::uint8_t, 4> values{};  // unread ones are 0
    int read = 0;
};

// Reads up to `wanted` (at most 4) components of "%d,%d,..." form: optional blanks and sign
// before each number, a comma right after each but the last. Each is cut to its low 8 bits.
Components parse(std::string_view text, int wanted);

}  // namespace color_string

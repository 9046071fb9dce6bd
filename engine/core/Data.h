// Bytes of a whole file or a download.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Data = std::vector<std::uint8_t>;

inline std::string toString(const Data& data) { return {data.begin(), data.end()}; }
inline Data toData(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace engine

// How deep the shipped map goes: the deepest depth an honest upload can hold. Read from the
// game's "map.json" the way the game measures its map: the bottom of the last ground copy.
#pragma once

#include <optional>
#include <string>

namespace leaderboard {

// Empty, with the reason in `error`, when the file is missing or not a map.
std::optional<int> mapLengthOf(const std::string& mapJsonPath, std::string& error);

}  // namespace leaderboard

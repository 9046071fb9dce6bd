// The desktop's game-services leaderboards: the best score per board, kept in the writable
// folder as a JSON object {"<board>": <best>, ...}.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/DesktopUi.h"

namespace platform {

inline constexpr const char* kLeaderboardsFile = "leaderboards.json";

class Leaderboards {
public:
    // "<board>#<integer>" as the game reports it ("DigDepth#120"). A better score replaces the
    // board's best and is saved; a malformed report is logged and changes nothing.
    // Returns whether the report was well formed.
    bool report(const std::string& boardAndScore);
    // Every board with its best, sorted by board name.
    std::vector<BoardScore> best() const;
    std::optional<long long> best(const std::string& board) const;

private:
    static std::string path();
};

}  // namespace platform

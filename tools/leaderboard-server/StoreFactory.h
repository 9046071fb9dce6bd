// The score store a "store" setting names: "sqlite:PATH" or "redis://HOST:PORT".
#pragma once

#include <memory>
#include <string>

#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {

// Throws StoreError for a setting of another form or a store that cannot be opened.
std::unique_ptr<ScoreStore> openScoreStore(const std::string& store);

}  // namespace leaderboard

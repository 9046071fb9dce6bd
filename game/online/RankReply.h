// What the leaderboard server answers: {"code": 0, "list": [{"name", "uid", "score"}, ...],
// "rank": n, "score": n}. A reply that does not parse or has a "code" other than 0 is a failure.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/RankItem.h"

namespace rank_reply {

// A board shows at most this many rows.
inline constexpr std::size_t kMaxRows = 100;

struct TopList {
    std::vector<std::shared_ptr<RankItem>> rows;
};

struct Standing {
    int rank = 0;
    int score = 0;
};

// Each failure writes one log line naming `tag` and the reason; the reply is not logged whole.
// "list" in rank order; rows past kMaxRows are dropped (logged).
std::optional<TopList> parseTopList(const std::string& body, const std::string& tag);
// "rank" and "score", the player's own.
std::optional<Standing> parseStanding(const std::string& body, const std::string& tag);
// Only "code" 0.
bool parseAcknowledgement(const std::string& body, const std::string& tag);

}  // namespace rank_reply

// Where the leaderboard service keeps scores: the best score per player and board, and the two
// questions the game asks (the top list, one player's standing). SQLite is the default store.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leaderboard {

// A board is one game (its "regionId") and one kind of score (its "type").
struct BoardKey {
    std::string regionId;
    int type = 0;
};

struct ScoreRow {
    std::string uid;
    std::string name;
    int score = 0;
};

struct Standing {
    // 1 for the best; ties go to whoever reached the score first.
    int rank = 0;
    int score = 0;
};

// Implementations are safe to call from many threads at once.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Keeps the better of the stored and the new score; the name is always the newest.
    virtual void submit(const BoardKey& board, const ScoreRow& row) = 0;
    // Best first, at most `count` rows.
    virtual std::vector<ScoreRow> top(const BoardKey& board, int count) = 0;
    // Empty when the player has no score on the board.
    virtual std::optional<Standing> standing(const BoardKey& board, const std::string& uid) = 0;
};

}  // namespace leaderboard

// Where the leaderboard service keeps scores: the best score per player and board, and the two
// questions the game asks (the top list, one player's standing). SQLite is the embedded store,
// Redis the shared one that several servers use at once.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace leaderboard {

class EventLoop;
class ScoreSession;

// A store that cannot do its work (file unreadable, Redis unreachable, a reply not understood).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// Implementations are safe to call from many threads (and, for shared stores, processes) at
// once; each upload is applied as a whole or not at all. Failures throw StoreError.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Keeps the better of the stored and the new score; the row's name becomes the new one (only
    // an upload under the same uid reaches the row). Answers the player's standing afterwards.
    virtual Standing submit(const BoardKey& board, const ScoreRow& row) = 0;
    // Many uploads to one board, in order, as fast as the store can take them (imports, loads).
    virtual void submitAll(const BoardKey& board, const std::vector<ScoreRow>& rows) {
        for (const ScoreRow& row : rows) submit(board, row);
    }
    // Best first, at most `count` rows.
    virtual std::vector<ScoreRow> top(const BoardKey& board, int count) = 0;
    // Empty when the player has no score on the board.
    virtual std::optional<Standing> standing(const BoardKey& board, const std::string& uid) = 0;
    // What a list request asks: both of the above, in one round trip where the store can.
    virtual std::pair<std::vector<ScoreRow>, std::optional<Standing>> topAndStanding(const BoardKey& board,
                                                                                     int count,
                                                                                     const std::string& uid) {
        return {top(board, count), standing(board, uid)};
    }
    // The secret that every server of this store shares (the key of the ids a top list shows):
    // `fresh` becomes it unless the store keeps one already; answers the one kept.
    virtual std::string sharedSecret(const std::string& fresh) = 0;

    // How one event loop asks this store without waiting for it, where the store can (Redis);
    // the default answers at once with the calls above. Lives on `loop`'s thread only, and must
    // go before the loop does.
    virtual std::unique_ptr<ScoreSession> sessionOn(EventLoop& loop);
};

}  // namespace leaderboard

// A score store as an event loop uses it: every question is answered through a callback, at once
// (SQLite, in the same process) or when the store's reply comes in (Redis), so that the loop
// goes on reading other requests meanwhile.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {

// What the store said: the rows of a top list (empty otherwise) and the player's standing, or
// why it could not answer.
struct StoreAnswer {
    std::vector<ScoreRow> rows;
    std::optional<Standing> standing;
    // Not empty: the store failed, and nothing was half-written.
    std::string error;
};

class ScoreSession {
public:
    // Called exactly once, on the loop's thread, maybe before the call that asked returns.
    using Done = std::function<void(StoreAnswer)>;

    virtual ~ScoreSession() = default;
    // As ScoreStore::submit; answers the standing after the upload.
    virtual void submit(const BoardKey& board, const ScoreRow& row, Done done) = 0;
    // As ScoreStore::topAndStanding.
    virtual void topAndStanding(const BoardKey& board, int count, const std::string& uid, Done done) = 0;
    // As ScoreStore::standing.
    virtual void standing(const BoardKey& board, const std::string& uid, Done done) = 0;
};

// Answers each question at once with the store's blocking calls.
class BlockingScoreSession : public ScoreSession {
public:
    explicit BlockingScoreSession(ScoreStore& store) : _store(store) {}

    void submit(const BoardKey& board, const ScoreRow& row, Done done) override;
    void topAndStanding(const BoardKey& board, int count, const std::string& uid, Done done) override;
    void standing(const BoardKey& board, const std::string& uid, Done done) override;

private:
    ScoreStore& _store;
};

}  // namespace leaderboard

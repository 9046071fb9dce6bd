// The default score store: one SQLite file (or ":memory:"), one connection behind a mutex, in
// write-ahead-log mode so that a crash never loses a committed score.
#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "tools/leaderboard-server/ScoreStore.h"

struct sqlite3;

namespace leaderboard {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteScoreStore : public ScoreStore {
public:
    // Creates the file and its table when missing. Throws StoreError when the file cannot be
    // opened or is not a score database.
    explicit SqliteScoreStore(const std::string& path);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    void submit(const BoardKey& board, const ScoreRow& row) override;
    std::vector<ScoreRow> top(const BoardKey& board, int count) override;
    std::optional<Standing> standing(const BoardKey& board, const std::string& uid) override;

private:
    void execute(const char* sql);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
};

}  // namespace leaderboard

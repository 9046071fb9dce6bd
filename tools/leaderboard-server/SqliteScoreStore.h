// The embedded score store: one SQLite file (or ":memory:") in write-ahead-log mode, so that a
// crash never loses a committed score. Uploads, standings and top lists cost O(log n): besides
// the rows, the file keeps counts of players per score range (see SqliteScoreStore.cpp).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {

class SqliteScoreStore : public ScoreStore {
public:
    // Creates the file and its tables when missing, and the counts of a file written before they
    // existed. Throws StoreError when the file cannot be opened or is not a score database.
    explicit SqliteScoreStore(const std::string& path);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    Standing submit(const BoardKey& board, const ScoreRow& row) override;
    void submitAll(const BoardKey& board, const std::vector<ScoreRow>& rows) override;
    std::vector<ScoreRow> top(const BoardKey& board, int count) override;
    std::optional<Standing> standing(const BoardKey& board, const std::string& uid) override;
    std::string sharedSecret(const std::string& fresh) override;

private:
    class Database;

    std::mutex _mutex;
    std::unique_ptr<Database> _db;
};

}  // namespace leaderboard

#include "tools/leaderboard-server/SqliteScoreStore.h"

#include <sqlite3.h>

namespace leaderboard {
namespace {

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK)
            throw StoreError(std::string("score store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int value) {
        sqlite3_bind_int(_statement, index, value);
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int result = sqlite3_step(_statement);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        throw StoreError(std::string("score store: ") + sqlite3_errmsg(_db));
    }
    int integer(int column) const { return sqlite3_column_int(_statement, column); }
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                     : std::string();
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw StoreError("cannot open the score database \"" + path + "\": " + why);
    }
    sqlite3_busy_timeout(_db, 5000);
    try {
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=NORMAL");
        // `reached` orders ties: it grows with every improvement, so the first to a score ranks
        // above those who reach it later.
        execute(
            "CREATE TABLE IF NOT EXISTS scores ("
            " region_id TEXT NOT NULL, type INTEGER NOT NULL, uid TEXT NOT NULL,"
            " name TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,"
            " PRIMARY KEY (region_id, type, uid))");
        execute("CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (region_id, type, score DESC, reached)");
    } catch (...) {
        sqlite3_close(_db);
        throw;
    }
}

SqliteScoreStore::~SqliteScoreStore() { sqlite3_close(_db); }

void SqliteScoreStore::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(_db);
        sqlite3_free(error);
        throw StoreError("score store: " + why);
    }
}

void SqliteScoreStore::submit(const BoardKey& board, const ScoreRow& row) {
    std::lock_guard lock(_mutex);
    Statement(_db,
              "INSERT INTO scores (region_id, type, uid, name, score, reached)"
              " VALUES (?1, ?2, ?3, ?4, ?5, (SELECT COALESCE(MAX(reached), 0) + 1 FROM scores))"
              " ON CONFLICT (region_id, type, uid) DO UPDATE SET name = excluded.name,"
              " reached = CASE WHEN excluded.score > score THEN excluded.reached ELSE reached END,"
              " score = MAX(score, excluded.score)")
        .bind(1, board.regionId)
        .bind(2, board.type)
        .bind(3, row.uid)
        .bind(4, row.name)
        .bind(5, row.score)
        .step();
}

std::vector<ScoreRow> SqliteScoreStore::top(const BoardKey& board, int count) {
    std::lock_guard lock(_mutex);
    Statement query(_db,
                    "SELECT uid, name, score FROM scores WHERE region_id = ?1 AND type = ?2"
                    " ORDER BY score DESC, reached LIMIT ?3");
    query.bind(1, board.regionId).bind(2, board.type).bind(3, count);
    std::vector<ScoreRow> rows;
    while (query.step()) rows.push_back({query.text(0), query.text(1), query.integer(2)});
    return rows;
}

std::optional<Standing> SqliteScoreStore::standing(const BoardKey& board, const std::string& uid) {
    std::lock_guard lock(_mutex);
    Statement query(
        _db,
        "SELECT s.score, 1 + (SELECT COUNT(*) FROM scores o WHERE o.region_id = s.region_id"
        " AND o.type = s.type AND (o.score > s.score OR (o.score = s.score AND o.reached < s.reached)))"
        " FROM scores s WHERE s.region_id = ?1 AND s.type = ?2 AND s.uid = ?3");
    query.bind(1, board.regionId).bind(2, board.type).bind(3, uid);
    if (!query.step()) return std::nullopt;
    return Standing{query.integer(1), query.integer(0)};
}

}  // namespace leaderboard

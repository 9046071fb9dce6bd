/*
 * Keeps the scores in one SQLite file behind one connection. The public calls take the store's
 * mutex and pass the work to Database; uploads also run in a transaction, so that a score row and
 * its counters change together or not at all. A top list is read from an index, while a rank is
 * summed from the counters, which therefore have to follow each change of a score. Statements are
 * prepared once and lent out through Query.
 */
#include "tools/leaderboard-server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <unordered_map>

namespace leaderboard {
namespace {

// A standing is "how many players are ahead". SQLite counts an index range row by row, so that
// count would grow with the board. Instead, `counts` holds a tree of counters per board: the
// players per score range at six levels of 64-way ranges (6 x 6 bits covers every int), so that
// any "how many below v" is six short range sums and an upload changes six counters per tree.
// Tree -1 counts scores (stored as kMaxKey - score, so that "better" is "below"); tree s counts,
// among the players at score s, their `reached` order, which breaks ties.
constexpr int kLevels = 6;
constexpr int kDigitBits = 6;
// The largest int. Subtracting from it turns the order round: a score of 2147483647 gets key 0,
// and a score of 0 gets key 2147483647.
constexpr std::int64_t kMaxKey = 2147483647;
constexpr int kScoreTree = -1;
// The file layout: 2 adds the counts.
constexpr int kSchemaVersion = 2;

}  // namespace

// One connection with its prepared statements. It does no locking of its own (NOMUTEX below), so
// callers must not enter it from two threads at once; the store's mutex sees to that.
class SqliteScoreStore::Database {
public:
    explicit Database(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands out a connection even when opening fails, and it has to be
            // closed. The message belongs to that connection, so it is copied first.
            const std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            throw StoreError("cannot open the score database \"" + path + "\": " + why);
        }
        // When another process holds the file's lock, a statement waits up to 5 seconds before it
        // fails.
        sqlite3_busy_timeout(_db, 5000);
        // The destructor does not run for an object whose constructor throws, so the connection is
        // closed here.
        try {
            execute("PRAGMA journal_mode=WAL");
            // With the write-ahead log, NORMAL does not sync at each commit: a power cut may lose
            // the latest uploads but leaves the file consistent.
            execute("PRAGMA synchronous=NORMAL");
            // A million-player board is a few hundred MB; its upper index pages should stay in memory.
            execute("PRAGMA cache_size=-65536");
            // `reached` orders ties: among the players at one score, a later arrival gets a larger
            // value, so the first to a score ranks above those who reach it later.
            execute(
                "CREATE TABLE IF NOT EXISTS scores ("
                " region_id TEXT NOT NULL, type INTEGER NOT NULL, uid TEXT NOT NULL,"
                " name TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,"
                " PRIMARY KEY (region_id, type, uid))");
            // Holds a board's rows in the order of its top list, so that top reads the first rows
            // without sorting. nextReached uses it too, to find the last arrival at a score.
            execute(
                "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (region_id, type, score DESC, reached)");
            // The key's order puts the nodes of one level of one tree side by side, so each sum in
            // countBelow reads one short stretch.
            execute(
                "CREATE TABLE IF NOT EXISTS counts ("
                " region_id TEXT NOT NULL, type INTEGER NOT NULL, tree INTEGER NOT NULL,"
                " level INTEGER NOT NULL, node INTEGER NOT NULL, players INTEGER NOT NULL,"
                " PRIMARY KEY (region_id, type, tree, level, node)) WITHOUT ROWID");
            execute("CREATE TABLE IF NOT EXISTS secrets (name TEXT PRIMARY KEY, value TEXT NOT NULL)");
            // A new file has version 0, so it passes through here as well: there are no rows to
            // count, and it gets its version number.
            if (schemaVersion() < kSchemaVersion) rebuildCounts();
        } catch (...) {
            close();
            throw;
        }
    }
    ~Database() { close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A cached statement, reset when the query goes out of scope.
    class Query {
    public:
        // Two live queries with the same SQL would share one statement and disturb each other, so
        // a query must end before another with its text begins.
        Query(Database& db, const char* sql) : _db(db._db), _statement(db.prepared(sql)) {}
        ~Query() {
            // The reset also ends the statement's read of the database; it leaves the bindings in
            // place, so those are cleared separately.
            sqlite3_reset(_statement);
            sqlite3_clear_bindings(_statement);
        }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;

        Query& bind(int index, const std::string& text) {
            // TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
            // call.
            sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            return *this;
        }
        Query& bind(int index, std::int64_t value) {
            sqlite3_bind_int64(_statement, index, value);
            return *this;
        }
        // To run the statement once more, with new bindings.
        void again() { sqlite3_reset(_statement); }
        // True while a row is there.
        bool step() {
            const int result = sqlite3_step(_statement);
            if (result == SQLITE_ROW) return true;
            if (result == SQLITE_DONE) return false;
            throw StoreError(std::string("score store: ") + sqlite3_errmsg(_db));
        }
        std::int64_t integer(int column) const { return sqlite3_column_int64(_statement, column); }
        std::string text(int column) const {
            // The text is fetched before its length, because fetching may convert the value and so
            // change the number of bytes. NULL becomes an empty string.
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
            return bytes ? std::string(bytes,
                                       static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                         : std::string();
        }

    private:
        sqlite3* _db;
        sqlite3_stmt* _statement;
    };

    // Commits when done, rolls back when left by an exception.
    class Transaction {
    public:
        // IMMEDIATE takes the write lock at the start. A transaction that began by reading could
        // fail at its first write if another process had written in between.
        explicit Transaction(Database& db) : _db(db) { _db.execute("BEGIN IMMEDIATE"); }
        ~Transaction() {
            // The result is ignored, since a destructor running during an exception must not throw
            // another.
            if (!_committed) sqlite3_exec(_db._db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit() {
            _db.execute("COMMIT");
            // Set after COMMIT has succeeded; if it throws, the destructor still rolls back.
            _committed = true;
        }

    private:
        Database& _db;
        bool _committed = false;
    };

    void execute(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : sqlite3_errmsg(_db);
            sqlite3_free(error);
            throw StoreError("score store: " + why);
        }
    }

    // Within a transaction.
    Standing submit(const BoardKey& board, const ScoreRow& row) {
        std::optional<std::pair<std::int64_t, std::int64_t>> stored;
        {
            Query find(*this,
                       "SELECT score, reached FROM scores WHERE region_id = ?1 AND type = ?2 AND uid = ?3");
            find.bind(1, board.regionId).bind(2, board.type).bind(3, row.uid);
            if (find.step()) stored.emplace(find.integer(0), find.integer(1));
        }
        std::int64_t score = row.score;
        std::int64_t reached = 0;
        // An equal score is no improvement: the player keeps the old `reached` and so the place
        // among ties. With 500 stored, an upload of 500 or 400 changes at most the name, and the
        // standing answered is that of the 500.
        if (stored && stored->first >= score) {
            score = stored->first;
            reached = stored->second;
            // The last condition spares a write when the name is the same.
            Query rename(
                *this,
                "UPDATE scores SET name = ?4 WHERE region_id = ?1 AND type = ?2 AND uid = ?3 AND name != ?4");
            rename.bind(1, board.regionId).bind(2, board.type).bind(3, row.uid).bind(4, row.name).step();
        } else {
            // The old place leaves the counters with exactly the values it was counted under;
            // otherwise the player would be counted twice, and the ranks below would be one too
            // high.
            if (stored) count(board, stored->first, stored->second, -1);
            reached = nextReached(board, score);
            Query write(*this,
                        "INSERT INTO scores (region_id, type, uid, name, score, reached) VALUES (?1, ?2, ?3, "
                        "?4, ?5, ?6)"
                        " ON CONFLICT (region_id, type, uid) DO UPDATE SET name = excluded.name,"
                        " score = excluded.score, reached = excluded.reached");
            write.bind(1, board.regionId).bind(2, board.type).bind(3, row.uid).bind(4, row.name);
            write.bind(5, score).bind(6, reached).step();
            count(board, score, reached, +1);
        }
        // Ranks the score that is now stored, which may be better than the uploaded one. The
        // counters are already up to date here.
        return {rankOf(board, score, reached), static_cast<int>(score)};
    }

    std::vector<ScoreRow> top(const BoardKey& board, int count) {
        Query query(*this,
                    "SELECT uid, name, score FROM scores WHERE region_id = ?1 AND type = ?2"
                    " ORDER BY score DESC, reached LIMIT ?3");
        query.bind(1, board.regionId).bind(2, board.type).bind(3, count);
        std::vector<ScoreRow> rows;
        while (query.step())
            rows.push_back({query.text(0), query.text(1), static_cast<int>(query.integer(2))});
        return rows;
    }

    // Two steps: the player's row by its primary key, then the rank from the counters. Without a
    // row there is no rank to work out.
    std::optional<Standing> standing(const BoardKey& board, const std::string& uid) {
        std::int64_t score = 0;
        std::int64_t reached = 0;
        {
            Query find(*this,
                       "SELECT score, reached FROM scores WHERE region_id = ?1 AND type = ?2 AND uid = ?3");
            find.bind(1, board.regionId).bind(2, board.type).bind(3, uid);
            if (!find.step()) return std::nullopt;
            score = find.integer(0);
            reached = find.integer(1);
        }
        return Standing{rankOf(board, score, reached), static_cast<int>(score)};
    }

    std::string sharedSecret(const std::string& fresh) {
        // OR IGNORE leaves a secret that is already there untouched, so the SELECT below returns
        // the first one stored, whoever offered it.
        Query keep(*this, "INSERT OR IGNORE INTO secrets (name, value) VALUES ('ids', ?1)");
        keep.bind(1, fresh).step();
        Query kept(*this, "SELECT value FROM secrets WHERE name = 'ids'");
        if (!kept.step()) throw StoreError("score store: the id secret was not kept");
        return kept.text(0);
    }

private:
    int schemaVersion() {
        Query version(*this, "PRAGMA user_version");
        return version.step() ? static_cast<int>(version.integer(0)) : 0;
    }

    // Files written before the counts existed get them from their rows, in one pass per level.
    void rebuildCounts() {
        // The counts and the version number are committed together. If anything fails, the file
        // keeps its old version and the next opening starts the rebuild again.
        Transaction transaction(*this);
        execute("DELETE FROM counts");
        for (int level = 0; level < kLevels; ++level) {
            const std::string shift = std::to_string(level * kDigitBits);
            // The nodes must be worked out just as `add` does it, or later uploads would change
            // other counters than the ones filled here.
            const std::string scores = "INSERT INTO counts SELECT region_id, type, " +
                                       std::to_string(kScoreTree) + ", " + std::to_string(level) + ", (" +
                                       std::to_string(kMaxKey) + " - score) >> " + shift +
                                       " AS node, COUNT(*) FROM scores GROUP BY region_id, type, node";
            // The score itself is the tree's number here, so one statement fills the tie trees of
            // all scores.
            const std::string ties = "INSERT INTO counts SELECT region_id, type, score, " +
                                     std::to_string(level) + ", reached >> " + shift +
                                     " AS node, COUNT(*) FROM scores GROUP BY region_id, type, score, node";
            execute(scores.c_str());
            execute(ties.c_str());
        }
        execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        transaction.commit();
    }

    // One more than the last arrival at this score, or 1 for the first: after players with 1 and
    // 2, the next gets 3. Runs within the upload's transaction, so no other upload can take the
    // same number.
    std::int64_t nextReached(const BoardKey& board, std::int64_t score) {
        Query last(*this,
                   "SELECT reached FROM scores WHERE region_id = ?1 AND type = ?2 AND score = ?3"
                   " ORDER BY reached DESC LIMIT 1");
        last.bind(1, board.regionId).bind(2, board.type).bind(3, score);
        return last.step() ? last.integer(0) + 1 : 1;
    }

    // Each place is counted twice: by its score among the board's scores, and by its arrival among
    // the players at that score. The delta is +1 to enter a place and -1 to leave it.
    void count(const BoardKey& board, std::int64_t score, std::int64_t reached, int delta) {
        add(board, kScoreTree, kMaxKey - score, delta);
        add(board, score, reached, delta);
    }

    // Adds `delta` to the counter of the value's range at each level, creating counters that do
    // not exist yet. For value 4200 the nodes are 4200, 65 (4200 / 64), 1 (65 / 64) and then 0
    // three times.
    void add(const BoardKey& board, std::int64_t tree, std::int64_t value, int delta) {
        Query change(
            *this,
            "INSERT INTO counts (region_id, type, tree, level, node, players) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
            " ON CONFLICT DO UPDATE SET players = players + excluded.players");
        for (int level = 0; level < kLevels; ++level) {
            change.bind(1, board.regionId).bind(2, board.type).bind(3, tree).bind(4, level);
            change.bind(5, value >> (level * kDigitBits)).bind(6, delta).step();
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            change.again();
        }
    }

    // Players in `tree` whose value is below `value`: at every level, the siblings left of the
    // value's own range.
    std::int64_t countBelow(const BoardKey& board, std::int64_t tree, std::int64_t value) {
        Query sum(
            *this,
            "SELECT COALESCE(SUM(players), 0) FROM counts WHERE region_id = ?1 AND type = ?2 AND tree = ?3"
            " AND level = ?4 AND node BETWEEN ?5 AND ?6");
        // For value 4200, level 0 sums nodes 4160 to 4199, level 1 sums node 64 (values 4096 to
        // 4159) and level 2 sums node 0 (values 0 to 4095). Together they cover 0 to 4199 once,
        // without gaps or overlaps.
        std::int64_t below = 0;
        for (int level = 0; level < kLevels; ++level) {
            const std::int64_t node = value >> (level * kDigitBits);
            // Clears the lowest 6 bits, which gives the first of the 64 siblings: 4200 becomes
            // 4160.
            const std::int64_t first = node & ~std::int64_t{(1 << kDigitBits) - 1};
            // The first sibling has nothing to its left, so this level adds nothing.
            if (node == first) continue;
            sum.bind(1, board.regionId).bind(2, board.type).bind(3, tree).bind(4, level);
            sum.bind(5, first).bind(6, node - 1);
            if (sum.step()) below += sum.integer(0);
            sum.again();
        }
        return below;
    }

    // One more than the players with a better score plus those who reached the same score earlier.
    // With scores 900, 700 and 700, the later 700 has one player in each group and gets rank 3.
    int rankOf(const BoardKey& board, std::int64_t score, std::int64_t reached) {
        return static_cast<int>(1 + countBelow(board, kScoreTree, kMaxKey - score) +
                                countBelow(board, score, reached));
    }

    // Prepares a text at its first use and returns the same statement from then on. Callers must
    // pass literals: the address of a temporary string could later belong to a different text. SQL
    // built at run time goes through `execute` instead.
    sqlite3_stmt* prepared(const char* sql) {
        auto found = _statements.find(sql);
        if (found != _statements.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw StoreError(std::string("score store: ") + sqlite3_errmsg(_db));
        _statements.emplace(sql, statement);
        return statement;
    }

    void close() {
        // The statements go first, because sqlite3_close refuses to close a connection that still
        // has some.
        for (auto& [sql, statement] : _statements) sqlite3_finalize(statement);
        _statements.clear();
        sqlite3_close(_db);
        _db = nullptr;
    }

    sqlite3* _db = nullptr;
    // By the address of the SQL text: every statement is a literal of this file.
    std::unordered_map<const char*, sqlite3_stmt*> _statements;
};

SqliteScoreStore::SqliteScoreStore(const std::string& path) : _db(std::make_unique<Database>(path)) {}

// Defined here, where Database is a complete type and can be destroyed.
SqliteScoreStore::~SqliteScoreStore() = default;

Standing SqliteScoreStore::submit(const BoardKey& board, const ScoreRow& row) {
    // Taken before the transaction and so released after it: even a rollback runs under the lock.
    std::lock_guard lock(_mutex);
    Database::Transaction transaction(*_db);
    // Read before the commit, so it is the standing right after this upload, with no other upload
    // in between.
    const Standing standing = _db->submit(board, row);
    transaction.commit();
    return standing;
}

void SqliteScoreStore::submitAll(const BoardKey& board, const std::vector<ScoreRow>& rows) {
    std::lock_guard lock(_mutex);
    // One transaction for the whole batch: there is a single commit to wait for, and a row that
    // fails takes back the rows before it.
    Database::Transaction transaction(*_db);
    for (const ScoreRow& row : rows) _db->submit(board, row);
    transaction.commit();
}

std::vector<ScoreRow> SqliteScoreStore::top(const BoardKey& board, int count) {
    // Reads lock as well, since they use the same connection and cached statements as the uploads.
    std::lock_guard lock(_mutex);
    return _db->top(board, count);
}

std::optional<Standing> SqliteScoreStore::standing(const BoardKey& board, const std::string& uid) {
    std::lock_guard lock(_mutex);
    return _db->standing(board, uid);
}

std::string SqliteScoreStore::sharedSecret(const std::string& fresh) {
    std::lock_guard lock(_mutex);
    return _db->sharedSecret(fresh);
}

}  // namespace leaderboard

/*
 * Opens one SQLite handle, sets it up to share the file with other connections and hands out
 * statements that it prepares once and keeps. The cache is keyed by the address of the SQL text,
 * not its characters, so callers pass the same constant each time.
 */
#include "backend/SqliteConnection.h"

#include "backend/Store.h"

namespace backend {

SqliteConnection::SqliteConnection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle; the message belongs to it, so it is copied
        // before the close.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreFailure("cannot open " + path + ": " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Writers wait for each other instead of failing at once.
    sqlite3_busy_timeout(db_, 10000);
    // Reads go through the operating system's page cache, which every connection shares,
    // rather than each connection's own.
    Script(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; "
        "PRAGMA mmap_size=1073741824;");
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is left.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

SqliteStatement SqliteConnection::Prepare(const char* sql) {
    sqlite3_stmt*& stmt = statements_[sql];
    if (!stmt &&
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        statements_.erase(sql);
        throw StoreFailure(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    return SqliteStatement(db_, stmt);
}

void SqliteConnection::Script(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreFailure("sqlite: " + why);
    }
}

void SqliteConnection::Rollback() noexcept {
    // The result is ignored: after some errors SQLite has already rolled back by itself, and this
    // finds no transaction.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace backend

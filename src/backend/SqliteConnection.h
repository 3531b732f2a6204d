#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

#include "backend/SqliteStatement.h"

namespace backend {

// One open connection to the database file, with its prepared statements kept for reuse.
// Used by one thread at a time.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The cached statement for `sql` (fixed text of the store's own; values are bound).
    SqliteStatement Prepare(const char* sql);
    // Runs fixed text of the store's own that may hold several statements (pragmas, schema).
    void Script(const char* sql);

    // One transaction: Begin takes the write lock at once, so two writers never both read
    // before either writes.
    void Begin() { Script("BEGIN IMMEDIATE"); }
    void Commit() { Script("COMMIT"); }
    void Rollback() noexcept;

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace backend

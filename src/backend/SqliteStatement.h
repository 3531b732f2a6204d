#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

// One use of a prepared statement of a connection's cache: bind, step, read the columns. The
// statement is reset and its bindings cleared when this goes, ready for the next use.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    // True while a row is there to read; throws StoreFailure on an error.
    bool Step();
    // Runs a statement that returns no rows; the rows it changed.
    int64_t Run();
    // A statement that returned SQLITE_CONSTRAINT says false instead of throwing.
    bool RunUnlessConstraint();

    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    double Real(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string Text(int column) const;
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    void Check(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

}  // namespace backend

/*
 * Turns SQLite's result codes into StoreFailure exceptions and typed values around one use of a
 * prepared statement. Values are bound first, then Step, Run or RunUnlessConstraint executes, and
 * columns are read while a row is current.
 */
#include "backend/SqliteStatement.h"

#include "backend/Store.h"

namespace backend {

SqliteStatement::~SqliteStatement() {
    // sqlite3_reset repeats the last step's error, so its result is ignored.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void SqliteStatement::Check(int rc) const {
    if (rc != SQLITE_OK) throw StoreFailure(std::string("sqlite: ") + sqlite3_errmsg(db_));
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    Check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be bound.
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(stmt_, index));
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreFailure(std::string("sqlite: ") + sqlite3_errmsg(db_));
}

int64_t SqliteStatement::Run() {
    while (Step()) {
    }
    return sqlite3_changes64(db_);
}

bool SqliteStatement::RunUnlessConstraint() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    // Extended codes keep the primary one in the low byte: 2067, a broken UNIQUE, & 0xFF is 19,
    // SQLITE_CONSTRAINT.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return false;
    throw StoreFailure(std::string("sqlite: ") + sqlite3_errmsg(db_));
}

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before its length because fetching may convert the value. NULL reads as
    // an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

}  // namespace backend

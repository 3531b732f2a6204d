#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>

#include "ServerProcess.h"
#include "backend/SqliteStore.h"
#include "backend/UserName.h"

namespace backend {
namespace {

// Runs SQL on the file as another program would.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

int SchemaVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr);
    const int version = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return version;
}

TEST(SqliteStore, CreatesTheSchemaOnceAndRefusesANewerOne) {
    backendtest::TempDir dir;
    const std::string path = dir.Path() + "/db.sqlite";
    {
        SqliteStore store(path);
        ASSERT_TRUE(store.CreateUser("Ann", "ann", "hash", "token-hash"));
        EXPECT_FALSE(store.CreateUser("ANN", "ann", "hash", "other-token")) << "name key taken";
    }
    EXPECT_EQ(SchemaVersion(path), SqliteStore::kSchemaVersion);
    {
        SqliteStore again(path);
        const std::optional<StoredUser> ann = again.UserByNameKey("ann");
        ASSERT_TRUE(ann);
        ASSERT_TRUE(again.Session("token-hash"));
        EXPECT_EQ(again.Session("token-hash")->userId, ann->id);
        EXPECT_FALSE(again.Session("other-token")) << "the refused sign-up left no session";
    }
    Exec(path, "PRAGMA user_version = 99");
    EXPECT_THROW(SqliteStore{path}, StoreFailure);
}

// The schema of version 2 as the servers before sessions expired wrote it, with users whose
// names were told apart by letter case alone.
constexpr char kVersion2[] = R"(
    CREATE TABLE users (id INTEGER PRIMARY KEY, object_id TEXT NOT NULL UNIQUE,
        username TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL);
    CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES
        users (id), created_at INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE objects (id INTEGER PRIMARY KEY, object_id TEXT NOT NULL UNIQUE,
        class_name TEXT NOT NULL, words TEXT NOT NULL, user_id INTEGER REFERENCES users (id),
        created_at INTEGER NOT NULL);
    CREATE TABLE statistics (statistic TEXT NOT NULL, user_id INTEGER NOT NULL REFERENCES
        users (id), value REAL NOT NULL, seq INTEGER NOT NULL, updated_at INTEGER NOT NULL,
        PRIMARY KEY (statistic, user_id)) WITHOUT ROWID;
    CREATE TABLE verified_runs (user_id INTEGER NOT NULL REFERENCES users (id),
        value REAL NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (user_id, value))
        WITHOUT ROWID;
    PRAGMA user_version = 2;
    INSERT INTO users VALUES (1, 'o1', 'Alice', 'alice', 'h1', 100);
    INSERT INTO users VALUES (2, 'o2', 'Аlice', 'аlice', 'h2', 200);
    INSERT INTO users VALUES (3, 'o3', 'Ｂob', 'ｂob', 'h3', 300);
    INSERT INTO sessions VALUES ('old-token', 2, 200);
)";

TEST(SqliteStore, MovesAnOldDatabaseToTheNewNameKeysKeepingEveryAccount) {
    backendtest::TempDir dir;
    const std::string path = dir.Path() + "/db.sqlite";
    Exec(path, kVersion2);
    const int64_t before = std::time(nullptr);
    SqliteStore store(path);
    EXPECT_EQ(SchemaVersion(path), SqliteStore::kSchemaVersion);
    // Alice came first and has the new key; the later look-alike keeps its old one.
    EXPECT_EQ(store.UserByNameKey(NameKey("Alice"))->objectId, "o1");
    EXPECT_EQ(store.UserByNameKey("аlice")->objectId, "o2");
    EXPECT_EQ(store.UserByNameKey(NameKey("Bob"))->objectId, "o3") << "full-width, now folded";
    EXPECT_FALSE(store.UserByNameKey("ｂob"));
    const std::optional<StoredSession> old = store.Session("old-token");
    ASSERT_TRUE(old) << "sessions from before live on";
    EXPECT_GE(old->lastUsed, before) << "and count as used when the database moved";
}

TEST(SqliteStore, KeepsEachUsersBetterScore) {
    backendtest::TempDir dir;
    SqliteStore store(dir.Path() + "/db.sqlite");
    const int64_t a = store.CreateUser("a", "a", "h", "ta")->id;
    const int64_t b = store.CreateUser("b", "b", "h", "tb")->id;
    // One batch holding a worse and a better write of the same user, as a group commit may.
    store.WriteScores("board", {{a, 10, 1}, {b, 7, 2}, {a, 5, 3}, {b, 7, 1}, {a, 12, 4}});
    std::map<int64_t, std::pair<double, int64_t>> kept;
    store.ForEachScore("board", [&](const ScoreWrite& w) { kept[w.userId] = {w.value, w.seq}; });
    EXPECT_EQ(kept[a], std::make_pair(12.0, int64_t{4}));
    EXPECT_EQ(kept[b], std::make_pair(7.0, int64_t{1})) << "the same value, reached earlier";
    int other = 0;
    store.ForEachScore("another", [&](const ScoreWrite&) { ++other; });
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace backend

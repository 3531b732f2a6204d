/*
 * Exercises SqliteStore on real database files in temporary folders. The first test closes and
 * reopens one file, so what it finds the second time must have come from disk, and then edits the
 * file directly to provoke a refusal. The second sends one mixed batch of scores and reads back
 * what was kept.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ServerProcess.h"
#include "backend/SqliteStore.h"

namespace backend {
namespace {

// Reads the version over a connection of its own, so the check doesn't rest on the store's view of
// it. Gives -1 when the query yields no row.
int SchemaVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr);
    const int version = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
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
        // The display name and the token differ from Ann's, and the name key alone repeats, so it
        // must be the key that makes this fail.
        EXPECT_FALSE(store.CreateUser("ANN", "ann", "hash", "other-token")) << "name key taken";
    }
    EXPECT_EQ(SchemaVersion(path), SqliteStore::kSchemaVersion);
    {
        SqliteStore again(path);
        const std::optional<StoredUser> ann = again.UserByNameKey("ann");
        ASSERT_TRUE(ann);
        EXPECT_EQ(again.SessionUser("token-hash"), ann->id);
        EXPECT_FALSE(again.SessionUser("other-token")) << "the refused sign-up left no session";
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The braces matter: SqliteStore(path) as a statement would declare a new variable called path
    // instead of opening the file.
    EXPECT_THROW(SqliteStore{path}, StoreFailure);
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
    // Of a's 10, 5 and 12 the highest stays, with its own sequence number 4. User b ties at 7, and
    // sequence 1 wins over 2 although it comes later in the batch.
    EXPECT_EQ(kept[a], std::make_pair(12.0, int64_t{4}));
    EXPECT_EQ(kept[b], std::make_pair(7.0, int64_t{1})) << "the same value, reached earlier";
    int other = 0;
    store.ForEachScore("another", [&](const ScoreWrite&) { ++other; });
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace backend

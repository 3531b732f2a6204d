/*
 * Tests the stores of users, sessions, scores, runs and reports against real databases. The
 * SqliteStore tests open a file in a temporary folder, and Exec and SchemaVersion reach into that
 * file over a connection of their own. The Stores tests go through the Store interface and run for
 * each value of kBackings, so the implementations must give the same answers. Their fixture opens
 * the store directly in the test process, without a ServerProcess. The ranking test takes
 * TreeRankIndex as its reference, feeding it the same writes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>

#include "ServerProcess.h"
#include "backend/PgStore.h"
#include "backend/SqliteStore.h"
#include "backend/TreeRankIndex.h"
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
    // A failed prepare leaves q null, for which sqlite3_step reports misuse instead of a row, so
    // that failure ends as -1 too.
    const int version = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return version;
}

TEST(SqliteStore, CreatesTheSchemaOnceAndRefusesANewerOne) {
    backendtest::TempDir dir;
    const std::string path = dir.Path() + "/db.sqlite";
    {
        // The scope destroys the first store before the file is opened from outside and by a
        // second store, so the later checks rest on what reached the file.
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
    // The braces matter: SqliteStore(path) as a statement would declare a variable named path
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
    // User a's 5 loses to the earlier 10, and the 12 replaces it; user b's two writes tie at 7,
    // where the lower seq, 1, wins although it comes later in the batch.
    std::map<int64_t, std::pair<double, int64_t>> kept;
    store.ForEachScore("board", [&](const ScoreWrite& w) { kept[w.userId] = {w.value, w.seq}; });
    EXPECT_EQ(kept[a], std::make_pair(12.0, int64_t{4}));
    EXPECT_EQ(kept[b], std::make_pair(7.0, int64_t{1})) << "the same value, reached earlier";
    int other = 0;
    store.ForEachScore("another", [&](const ScoreWrite&) { ++other; });
    EXPECT_EQ(other, 0);
}

// The store of each backing, in this process.
class Stores : public ::testing::TestWithParam<backendtest::Backing> {
protected:
    Stores() : backing_(GetParam()) {
        // Without extra arguments ServerArgs gives --store, its URL, --ranks and its URL for the
        // cluster, so index 1 is the database's URL; for the embedded backing the list is empty
        // and must not be indexed.
        if (GetParam() == backendtest::Backing::kCluster)
            store_ = std::make_unique<PgStore>(backing_.ServerArgs()[1]);
        else
            store_ = std::make_unique<SqliteStore>(dir_.Path() + "/db.sqlite");
    }

    int64_t User(const std::string& name) {
        return store_->CreateUser(name, name, "h", "t-" + name)->id;
    }

    // The order of the members counts: they are destroyed from the last up, so store_ is gone
    // before backing_ drops the database and dir_ removes the folder.
    backendtest::TempDir dir_;
    backendtest::BackingServices backing_;
    std::unique_ptr<Store> store_;
};

using Placed = std::tuple<int64_t, double, int64_t, int64_t>;  // user, value, seq, rank

std::vector<Placed> PlacesOf(const std::vector<RankedEntry>& entries) {
    std::vector<Placed> out;
    for (const RankedEntry& e : entries) out.emplace_back(e.userId, e.value, e.seq, e.rank);
    return out;
}

TEST_P(Stores, RankTheBoardAsTheRankIndexDoes) {
    std::vector<ScoreWrite> writes;
    // Ties on the value are ordered by who reached it first, whatever the order of the users.
    const std::pair<double, int64_t> entries[] = {{10, 5}, {30, 2}, {10, 3}, {30, 1}, {20, 4}};
    // Users u0 to u4 are made in the order of the entries. In both ties the user made first has
    // the later seq: u1 reached 30 at 2 and u3 at 1, u0 reached 10 at 5 and u2 at 3, so a store
    // ordering ties by creation would fail.
    for (const auto& [value, seq] : entries)
        writes.push_back({User("u" + std::to_string(writes.size())), value, seq});
    store_->WriteScores("board", writes);
    store_->WriteScores("another", {{writes[0].userId, 99, 9}});
    TreeRankIndex index;
    for (const ScoreWrite& w : writes) index.Offer(w.userId, w.value, w.seq);

    EXPECT_EQ(store_->ScoreCount("board"), 5);
    EXPECT_EQ(PlacesOf(store_->ScoreRange("board", 0, 100)), PlacesOf(index.Range(0, 100)));
    EXPECT_EQ(PlacesOf(store_->ScoreRange("board", 1, 2)), PlacesOf(index.Range(1, 2)));
    EXPECT_TRUE(store_->ScoreRange("board", 5, 10).empty());
    for (const ScoreWrite& w : writes)
        EXPECT_EQ(PlacesOf({*store_->ScoreRank("board", w.userId)}),
                  PlacesOf({*index.Find(w.userId)}));
    EXPECT_FALSE(store_->ScoreRank("board", User("nobody")));
}

TEST_P(Stores, RemoveScoresKeepsTheAccountAndDeleteUserTakesEverything) {
    const int64_t ann = User("ann"), bob = User("bob");
    store_->WriteScores("board", {{ann, 10, 1}, {bob, 20, 2}});
    store_->AddVerifiedRun(ann, 10);
    store_->AddVerifiedRun(bob, 20);
    store_->SaveObject("ServerReport", "ann's", ann);
    store_->SaveObject("ServerReport", "bob's", bob);

    // The result counts what was removed, hence 0 the second time. The verified run goes along
    // with the score, as the list of runs below shows.
    EXPECT_EQ(store_->RemoveScores(ann), 1);
    EXPECT_EQ(store_->RemoveScores(ann), 0);
    EXPECT_FALSE(store_->Score("board", ann));
    EXPECT_EQ(store_->Session("t-ann")->userId, ann);
    EXPECT_EQ(store_->VerifiedRuns({ann, bob}),
              (std::vector<std::pair<int64_t, double>>{{bob, 20}}));

    EXPECT_TRUE(store_->DeleteUser(bob));
    EXPECT_FALSE(store_->DeleteUser(bob));
    EXPECT_FALSE(store_->UserById(bob));
    EXPECT_FALSE(store_->Session("t-bob"));
    EXPECT_FALSE(store_->Score("board", bob));
    EXPECT_TRUE(store_->VerifiedRuns({bob}).empty());
    const std::vector<StoredReport> reports = store_->Reports(10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].words, "ann's");
    EXPECT_EQ(reports[0].username, "ann");
    EXPECT_NO_THROW(store_->Ping());
}

INSTANTIATE_TEST_SUITE_P(Backings, Stores, ::testing::ValuesIn(backendtest::kBackings),
                         backendtest::NameOfBacking());

TEST(SqliteStore, DeletesAUserWithAllOfItsRowsAndDropsItsLateWrites) {
    backendtest::TempDir dir;
    SqliteStore store(dir.Path() + "/db.sqlite");
    const int64_t gone = store.CreateUser("gone", "gone", "h", "tg")->id;
    const int64_t kept = store.CreateUser("kept", "kept", "h", "tk")->id;
    store.AddSession("tg2", gone);
    store.WriteScores("board", {{gone, 10, 1}, {kept, 5, 2}});
    store.AddVerifiedRun(gone, 10);
    store.SaveObject("ServerReport", "claimed 10", gone);
    store.SaveObject("TestObject", "anonymous", std::nullopt);
    EXPECT_TRUE(store.DeleteUser(gone));
    EXPECT_FALSE(store.UserById(gone));
    EXPECT_FALSE(store.UserByNameKey("gone"));
    EXPECT_FALSE(store.Session("tg"));
    EXPECT_FALSE(store.Session("tg2"));
    EXPECT_FALSE(store.Score("board", gone));
    EXPECT_TRUE(store.VerifiedRuns({gone}).empty());
    // A write that was on its way when the user went fails nobody else's in its batch.
    EXPECT_NO_THROW(store.WriteScores("board", {{gone, 20, 3}, {kept, 7, 4}}));
    EXPECT_FALSE(store.Score("board", gone));
    // The 7 replaced the 5, so the rest of the batch was stored and not silently dropped with the
    // deleted user's write.
    EXPECT_EQ(store.Score("board", kept)->value, 7);
    EXPECT_TRUE(store.CreateUser("Gone", "gone", "h", "tg3")) << "the name is free again";
}

}  // namespace
}  // namespace backend

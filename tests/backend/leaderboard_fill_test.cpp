/*
 * Runs a Leaderboard over a real SqliteStore, once with an index in memory and once with a Redis
 * index that cannot be reached. The scores are in the store before the board exists, so what the
 * index holds must have come from the board's fill. The second test shows the store taking a write
 * while the index fails.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ServerProcess.h"
#include "backend/Leaderboard.h"
#include "backend/RedisRankIndex.h"
#include "backend/SqliteStore.h"
#include "backend/TreeRankIndex.h"

namespace backend {
namespace {

// A board in this process over an embedded store with three entries.
class LeaderboardFill : public ::testing::Test {
protected:
    // dir_ is declared before store_, so the directory exists when the database opens and outlives
    // it.
    LeaderboardFill() : store_(dir_.Path() + "/db.sqlite") {
        for (const char* name : {"ann", "bob", "cat"})
            users_.push_back(store_.CreateUser(name, name, "h", std::string("t-") + name)->id);
        store_.WriteScores(Leaderboard::kName,
                           {{users_[0], 10, 1}, {users_[1], 30, 2}, {users_[2], 20, 3}});
    }

    backendtest::TempDir dir_;
    SqliteStore store_;
    std::vector<int64_t> users_;
};

TEST_F(LeaderboardFill, AMemoryIndexIsFilledOnceAndThenAnswers) {
    TreeRankIndex index;
    Leaderboard board(store_, index);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The fill is awaited for at most ten seconds; a board that never fills fails the assertion
    // below instead of hanging the test.
    while (board.Fills() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(board.Fills(), 1);
    EXPECT_EQ(&board.Ranks(), &index);
    EXPECT_EQ(board.State(), Leaderboard::IndexState::kComplete);
    // Ranks count from zero: bob's 30 is rank 0 and cat's 20 is rank 1, until removing bob moves
    // cat up.
    EXPECT_EQ(board.Ranks().Find(users_[2])->rank, 1);
    index.Remove(users_[1]);
    EXPECT_EQ(index.Size(), 2);
    EXPECT_FALSE(index.Find(users_[1]));
    EXPECT_EQ(index.Find(users_[2])->rank, 0);
    EXPECT_EQ(board.IndexFailures(), 0);
}

TEST_F(LeaderboardFill, AnIndexThatDoesNotAnswerIsCountedAndWritesStillReachTheStore) {
    // Nothing listens on port 1 of the loopback.
    RedisRankIndex index("redis://127.0.0.1:1", Leaderboard::kName);
    Leaderboard board(store_, index);
    EXPECT_EQ(board.Submit(users_[0], 40), 40);
    EXPECT_EQ(store_.Score(Leaderboard::kName, users_[0])->value, 40);
    EXPECT_THROW(board.Ranks(), StoreFailure);
    EXPECT_EQ(board.State(), Leaderboard::IndexState::kFailing);
    EXPECT_GE(board.IndexFailures(), 3)
        << "the check and the offer of the write, then the check of the board";
    EXPECT_EQ(board.Fills(), 0);
}

}  // namespace
}  // namespace backend

#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "backend/GroupCommit.h"
#include "backend/RankIndex.h"
#include "backend/StoreRanks.h"

namespace backend {

// The world leaderboard: higher is better, a player's entry keeps their best value, a lower
// value changes nothing, and among equal values whoever reached the value first ranks first.
// The store keeps the entries, the rank index answers the queries once it holds them all.
class Leaderboard {
public:
    static constexpr const char* kName = "world_allTime";

    // How the rank index stands, for the health check.
    enum class IndexState { kComplete, kFilling, kFailing };

    // Fills `index` from the store on a thread of its own when it is not complete (a new
    // process's memory, a new or flushed Redis, a fill that was cut short).
    Leaderboard(Store& store, RankIndex& index);

    // The value the user's entry holds afterwards; returns once that is durable. When the
    // rank index does not answer, the write still reaches the store, and the index is filled
    // again from the store once it answers.
    double Submit(int64_t userId, double value);

    // The order to answer from: the index when it is complete, else the store, and a fill is
    // started. Throws StoreFailure while the index does not answer.
    const RankQueries& Ranks();

    IndexState State();

    // For the metrics, since the start: checks, writes and fills of the rank index that failed,
    // and fills that ran to their end.
    int64_t IndexFailures() const { return indexFailures_; }
    int64_t Fills() const { return fills_; }

    // Deletes the user from the store (Store::DeleteUser) and their entry from the index.
    void RemoveUser(int64_t userId);

private:
    // Whether the index holds every entry; asks for a fill when it does not.
    bool IndexReady();
    void WakeFiller();
    // Fills the index on the filler's thread until it is complete, retrying while another
    // process fills it or it does not answer.
    void FillLoop(const std::stop_token& stop);
    // One try: whether the index is complete afterwards.
    bool TryFill(const std::stop_token& stop);
    std::vector<ScoreWrite> StoreEntries();
    // Later than every seq handed out before, here or (as far as the clocks agree) by another
    // server: microseconds since the epoch, or one more than the last.
    int64_t NextSeq();

    Store& store_;
    RankIndex& index_;
    StoreRanks storeRanks_;
    std::atomic<int64_t> lastSeq_{0};
    // A write of this process did not reach the index: only a fill of its own, begun after
    // the write was durable, brings the index up to date again.
    std::atomic<bool> missed_{false};
    std::atomic<int64_t> indexFailures_{0};
    std::atomic<int64_t> fills_{0};
    GroupCommit commits_;
    std::mutex fillMutex_;
    std::condition_variable_any fillWanted_;
    bool wanted_ = false;
    std::string lastFailure_;  // the filler's own
    std::jthread filler_;      // last: stops before the rest goes
};

}  // namespace backend

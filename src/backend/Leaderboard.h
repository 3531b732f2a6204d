#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "backend/GroupCommit.h"
#include "backend/RankIndex.h"
#include "backend/Store.h"

namespace backend {

// The world leaderboard: higher is better, a player's entry keeps their best value, a lower
// value changes nothing, and among equal values whoever reached the value first ranks first.
// The store keeps the entries, the rank index answers every query.
class Leaderboard {
public:
    static constexpr const char* kName = "world_allTime";

    // Fills `index` from the store when it is empty (a new process's memory, a new or
    // flushed Redis).
    Leaderboard(Store& store, RankIndex& index);

    // The value the user's entry holds afterwards; returns once that is durable. When the
    // rank index does not answer, the write still reaches the store, and the index is filled
    // again from the store once it answers.
    double Submit(int64_t userId, double value);

    // Deletes the user from the store (Store::DeleteUser) and their entry from the index.
    void RemoveUser(int64_t userId);

    // The index, brought up to date first if it missed writes.
    const RankIndex& Index();

private:
    // Offers every entry of the store to the index; entries it has already are kept.
    void Fill();
    // Fills the index again when it missed writes or came back empty; throws StoreFailure
    // while it does not answer.
    void RefillIfStale();
    // Later than every seq handed out before, here or (as far as the clocks agree) by another
    // server: microseconds since the epoch, or one more than the last.
    int64_t NextSeq();

    Store& store_;
    RankIndex& index_;
    std::atomic<int64_t> lastSeq_{0};
    std::atomic<bool> stale_{false};
    std::mutex refill_;
    GroupCommit commits_;
};

}  // namespace backend

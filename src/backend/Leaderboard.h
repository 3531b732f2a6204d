#pragma once

#include <atomic>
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

    // Fills `index` from the store.
    Leaderboard(Store& store, RankIndex& index);

    // The value the user's entry holds afterwards; returns once that is durable.
    double Submit(int64_t userId, double value);

    const RankIndex& Index() const { return index_; }

private:
    RankIndex& index_;
    std::atomic<int64_t> nextSeq_{1};
    GroupCommit commits_;
};

}  // namespace backend

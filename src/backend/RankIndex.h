#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "backend/Store.h"

namespace backend {

struct RankedEntry {
    int64_t userId = 0;
    double value = 0;
    int64_t seq = 0;
    int64_t rank = 0;  // counted from 0
};

// The order of one leaderboard: higher values first, among equal values the one reached
// first (smaller seq). Every query costs O(log N) plus what it returns, never a scan.
// Safe to call from many threads.
class RankIndex {
public:
    virtual ~RankIndex() = default;

    // Keeps the user's better entry: the offered one replaces the current only when its value
    // is higher, or equal and reached earlier.
    virtual void Offer(int64_t userId, double value, int64_t seq) = 0;
    // Offers many entries at once (filling the index from the store).
    virtual void OfferAll(const std::vector<ScoreWrite>& entries) {
        for (const ScoreWrite& e : entries) Offer(e.userId, e.value, e.seq);
    }
    // Drops the user's entry, if there is one.
    virtual void Remove(int64_t userId) = 0;
    virtual std::optional<RankedEntry> Find(int64_t userId) const = 0;
    // Up to `count` entries from rank `first` on.
    virtual std::vector<RankedEntry> Range(int64_t first, int64_t count) const = 0;
    virtual int64_t Size() const = 0;
    // Whether the index lives outside this process, so that its entries can go while the
    // process runs (restarted or flushed) and an empty index must be filled again.
    virtual bool Shared() const { return false; }
};

}  // namespace backend

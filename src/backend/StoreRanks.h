#pragma once

#include <string>

#include "backend/RankQueries.h"

namespace backend {

// The board as the store orders it: what ranks are answered from while the rank index is
// being filled. Slower than the index (a rank counts the entries before it), but right.
class StoreRanks final : public RankQueries {
public:
    StoreRanks(Store& store, std::string statistic)
        : store_(store), statistic_(std::move(statistic)) {}

    std::optional<RankedEntry> Find(int64_t userId) const override {
        return store_.ScoreRank(statistic_, userId);
    }
    std::vector<RankedEntry> Range(int64_t first, int64_t count) const override {
        if (first < 0 || count <= 0) return {};
        return store_.ScoreRange(statistic_, first, count);
    }
    int64_t Size() const override { return store_.ScoreCount(statistic_); }

private:
    Store& store_;
    std::string statistic_;
};

}  // namespace backend

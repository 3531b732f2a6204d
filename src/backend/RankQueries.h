#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "backend/Store.h"

namespace backend {

// What the board's routes ask of its order: higher values first, among equal values the one
// reached first (smaller seq). Safe to call from many threads.
class RankQueries {
public:
    virtual ~RankQueries() = default;

    virtual std::optional<RankedEntry> Find(int64_t userId) const = 0;
    // Up to `count` entries from rank `first` on.
    virtual std::vector<RankedEntry> Range(int64_t first, int64_t count) const = 0;
    virtual int64_t Size() const = 0;
};

}  // namespace backend

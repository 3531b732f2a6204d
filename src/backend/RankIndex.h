#pragma once

#include <functional>
#include <stop_token>

#include "backend/RankQueries.h"

namespace backend {

// The order of one leaderboard, kept apart from the store so that every query costs O(log N)
// plus what it returns, never a scan. It is filled from the store and holds every entry only
// once a fill has run to its end.
class RankIndex : public RankQueries {
public:
    // The entries of the store, read when a fill begins.
    using StoreEntries = std::function<std::vector<ScoreWrite>()>;

    // Keeps the user's better entry: the offered one replaces the current only when its value
    // is higher, or equal and reached earlier.
    virtual void Offer(int64_t userId, double value, int64_t seq) = 0;
    // Takes the user's entry out. A fill under way (in any process) ends first, so that what
    // it read from the store before the entry went cannot bring the entry back.
    virtual void Remove(int64_t userId) = 0;
    // Whether a fill has run to its end and nothing has emptied the index since. A fill that
    // was cut short (the process killed, the index restarted) leaves it incomplete.
    virtual bool Complete() const = 0;
    // Offers every entry of `read()`; entries the index has already are kept. False, without
    // reading, when another process is filling the index now, or when the fill did not stay
    // the only one to its end or was cut short by `stop`; the index is then not complete by
    // this fill.
    virtual bool Fill(const StoreEntries& read, const std::stop_token& stop) = 0;
};

}  // namespace backend

#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>

#include "backend/RankIndex.h"

namespace backend {

// The rank index of one server process, in memory: an order-statistic tree over
// (-value, seq, user), so the rank of an entry is the number of keys before it.
class TreeRankIndex final : public RankIndex {
public:
    void Offer(int64_t userId, double value, int64_t seq) override;
    void Remove(int64_t userId) override;
    std::optional<RankedEntry> Find(int64_t userId) const override;
    std::vector<RankedEntry> Range(int64_t first, int64_t count) const override;
    int64_t Size() const override;

private:
    using Key = std::tuple<double, int64_t, int64_t>;  // -value, seq, user
    using Tree =
        __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                         __gnu_pbds::tree_order_statistics_node_update>;

    static RankedEntry Entry(const Key& key, int64_t rank);

    mutable std::shared_mutex mutex_;
    Tree tree_;
    std::unordered_map<int64_t, Key> keys_;
};

}  // namespace backend

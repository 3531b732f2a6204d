/*
 * Keeps each user's best entry in two structures that must agree: a map from user to key, and a
 * tree that sorts those keys best first. Writers change both under the exclusive lock; readers
 * share it.
 */
#include "backend/TreeRankIndex.h"

#include <mutex>

namespace backend {

// Undoes the negation that sorts high values first: key (-50, 7, 3) becomes user 3, value 50, seq
// 7.
RankedEntry TreeRankIndex::Entry(const Key& key, int64_t rank) {
    return {std::get<2>(key), -std::get<0>(key), std::get<1>(key), rank};
}

void TreeRankIndex::Offer(int64_t userId, double value, int64_t seq) {
    const Key offered{-value, seq, userId};
    std::unique_lock lock(mutex_);
    auto [it, added] = keys_.try_emplace(userId, offered);
    if (!added) {
        // A smaller key is the better entry.
        if (!(offered < it->second)) return;
        // The tree finds entries by their whole key, so the old one must go before the map's copy
        // is overwritten.
        tree_.erase(it->second);
        it->second = offered;
    }
    tree_.insert(offered);
}

void TreeRankIndex::Remove(int64_t userId) {
    std::unique_lock lock(mutex_);
    const auto it = keys_.find(userId);
    if (it == keys_.end()) return;
    tree_.erase(it->second);
    keys_.erase(it);
}

std::optional<RankedEntry> TreeRankIndex::Find(int64_t userId) const {
    std::shared_lock lock(mutex_);
    const auto it = keys_.find(userId);
    if (it == keys_.end()) return std::nullopt;
    // Counts the keys strictly smaller, so the best entry gets rank 0.
    return Entry(it->second, static_cast<int64_t>(tree_.order_of_key(it->second)));
}

std::vector<RankedEntry> TreeRankIndex::Range(int64_t first, int64_t count) const {
    std::vector<RankedEntry> out;
    std::shared_lock lock(mutex_);
    if (first < 0 || count <= 0 || first >= static_cast<int64_t>(tree_.size())) return out;
    auto it = tree_.find_by_order(static_cast<size_t>(first));
    for (int64_t rank = first; it != tree_.end() && rank < first + count; ++it, ++rank)
        out.push_back(Entry(*it, rank));
    return out;
}

int64_t TreeRankIndex::Size() const {
    std::shared_lock lock(mutex_);
    return static_cast<int64_t>(tree_.size());
}

}  // namespace backend

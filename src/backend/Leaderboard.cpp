#include "backend/Leaderboard.h"

namespace backend {

Leaderboard::Leaderboard(Store& store, RankIndex& index) : index_(index), commits_(store, kName) {
    int64_t last = 0;
    store.ForEachScore(kName, [&](const ScoreWrite& w) {
        index_.Offer(w.userId, w.value, w.seq);
        last = std::max(last, w.seq);
    });
    nextSeq_ = last + 1;
}

double Leaderboard::Submit(int64_t userId, double value) {
    if (const auto current = index_.Find(userId); current && current->value >= value)
        return current->value;
    const ScoreWrite write{userId, value, nextSeq_++};
    commits_.Write(write);
    // Only now that the entry is durable may a query see it. A concurrent better write of the
    // same user wins here as it did in the store.
    index_.Offer(write.userId, write.value, write.seq);
    return index_.Find(userId)->value;
}

}  // namespace backend

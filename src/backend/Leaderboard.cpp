#include "backend/Leaderboard.h"

#include <chrono>

#include "backend/ServerLog.h"

namespace backend {

Leaderboard::Leaderboard(Store& store, RankIndex& index)
    : store_(store), index_(index), commits_(store, kName) {
    try {
        if (index_.Size() == 0) Fill();
    } catch (const StoreFailure& e) {
        // Only the index can fail here once the store has opened; fill it when it answers.
        ServerLog::Line(std::string("rank index unavailable: ") + e.what());
        stale_ = true;
    }
}

void Leaderboard::Fill() {
    int64_t last = 0;
    std::vector<ScoreWrite> entries;
    store_.ForEachScore(kName, [&](const ScoreWrite& w) {
        entries.push_back(w);
        last = std::max(last, w.seq);
    });
    index_.OfferAll(entries);
    for (int64_t seen = lastSeq_; seen < last && !lastSeq_.compare_exchange_weak(seen, last);) {
    }
}

void Leaderboard::RefillIfStale() {
    // A shared index that comes back empty (Redis restarted without its data) is stale too.
    if (!stale_ && index_.Shared() && index_.Size() == 0) stale_ = true;
    if (!stale_) return;
    std::unique_lock lock(refill_, std::try_to_lock);
    if (!lock || !stale_) return;  // another request is refilling it
    Fill();
    stale_ = false;
    ServerLog::Line("rank index filled again from the store");
}

void Leaderboard::RemoveUser(int64_t userId) {
    // The index first: while it does not answer nothing is deleted, and an entry it no longer
    // has is put back from the store if the store then fails.
    RefillIfStale();
    index_.Remove(userId);
    try {
        store_.DeleteUser(userId);
    } catch (const StoreFailure&) {
        stale_ = true;
        throw;
    }
}

const RankIndex& Leaderboard::Index() {
    RefillIfStale();
    return index_;
}

int64_t Leaderboard::NextSeq() {
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    int64_t last = lastSeq_;
    int64_t next = 0;
    do {
        next = std::max(now, last + 1);
    } while (!lastSeq_.compare_exchange_weak(last, next));
    return next;
}

double Leaderboard::Submit(int64_t userId, double value) {
    std::optional<RankedEntry> current;
    try {
        RefillIfStale();
        current = index_.Find(userId);
    } catch (const StoreFailure&) {
        stale_ = true;
    }
    if (current && current->value >= value) return current->value;
    const ScoreWrite write{userId, value, NextSeq()};
    commits_.Write(write);
    // Only now that the entry is durable may a query see it. A concurrent better write of the
    // same user wins here as it did in the store.
    try {
        index_.Offer(write.userId, write.value, write.seq);
        if (const std::optional<RankedEntry> kept = index_.Find(userId)) return kept->value;
    } catch (const StoreFailure& e) {
        ServerLog::Line(std::string("rank index missed a write: ") + e.what());
        stale_ = true;
    }
    return store_.Score(kName, userId).value_or(write).value;
}

}  // namespace backend

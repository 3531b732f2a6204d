#include "backend/Leaderboard.h"

#include <chrono>

#include "backend/ServerLog.h"

namespace backend {
namespace {

// How long the filler waits before it tries again while another process fills the index or
// the index does not answer.
constexpr std::chrono::seconds kRetry{1};

}  // namespace

Leaderboard::Leaderboard(Store& store, RankIndex& index)
    : store_(store),
      index_(index),
      storeRanks_(store, kName),
      commits_(store, kName),
      filler_([this](const std::stop_token& stop) { FillLoop(stop); }) {
    WakeFiller();
}

void Leaderboard::WakeFiller() {
    {
        const std::lock_guard lock(fillMutex_);
        if (wanted_) return;
        wanted_ = true;
    }
    fillWanted_.notify_one();
}

void Leaderboard::FillLoop(const std::stop_token& stop) {
    std::unique_lock lock(fillMutex_);
    // A wait cut short by the stop still says whether a fill is wanted.
    while (fillWanted_.wait(lock, stop, [this] { return wanted_; }) && !stop.stop_requested()) {
        lock.unlock();
        const bool complete = TryFill(stop);
        lock.lock();
        if (complete)
            wanted_ = false;
        else
            fillWanted_.wait_for(lock, stop, kRetry, [] { return false; });
    }
}

bool Leaderboard::TryFill(const std::stop_token& stop) {
    // Cleared before the store is read: a write missed from now on asks for another fill.
    const bool missed = missed_.exchange(false);
    try {
        if (!missed && index_.Complete()) return true;
        if (index_.Fill([this] { return StoreEntries(); }, stop)) {
            ++fills_;
            ServerLog::Line("rank index filled from the store");
            lastFailure_.clear();
            return true;
        }
    } catch (const StoreFailure& e) {
        ++indexFailures_;
        // Once per outage, not once per try.
        if (lastFailure_ != e.what())
            ServerLog::Line(std::string("rank index not filled: ") + e.what());
        lastFailure_ = e.what();
    }
    if (missed) missed_ = true;
    return false;
}

std::vector<ScoreWrite> Leaderboard::StoreEntries() {
    int64_t last = 0;
    std::vector<ScoreWrite> entries;
    store_.ForEachScore(kName, [&](const ScoreWrite& w) {
        entries.push_back(w);
        last = std::max(last, w.seq);
    });
    for (int64_t seen = lastSeq_; seen < last && !lastSeq_.compare_exchange_weak(seen, last);) {
    }
    return entries;
}

bool Leaderboard::IndexReady() {
    bool complete = false;
    try {
        complete = index_.Complete();
    } catch (const StoreFailure&) {
        ++indexFailures_;
        throw;
    }
    if (complete && !missed_) return true;
    WakeFiller();
    return false;
}

const RankQueries& Leaderboard::Ranks() {
    if (IndexReady()) return index_;
    return storeRanks_;
}

Leaderboard::IndexState Leaderboard::State() {
    try {
        return IndexReady() ? IndexState::kComplete : IndexState::kFilling;
    } catch (const StoreFailure&) {
        return IndexState::kFailing;
    }
}

void Leaderboard::RemoveUser(int64_t userId) {
    // The index must answer before the store changes, or the two would part; the entry goes
    // from the index after the store, so that a fill under way cannot bring it back.
    index_.Complete();
    store_.DeleteUser(userId);
    try {
        index_.Remove(userId);
    } catch (const StoreFailure& e) {
        ++indexFailures_;
        ServerLog::Line(std::string("rank index kept a deleted player's entry: ") + e.what());
    }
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
    // Only a complete index knows the user's best entry; the store decides otherwise.
    bool ready = false;
    try {
        ready = IndexReady();
        if (ready) {
            const std::optional<RankedEntry> current = index_.Find(userId);
            if (current && current->value >= value) return current->value;
        }
    } catch (const StoreFailure&) {
        ready = false;
    }
    const ScoreWrite write{userId, value, NextSeq()};
    commits_.Write(write);
    // Only now that the entry is durable may a query see it. A concurrent better write of the
    // same user wins here as it did in the store.
    try {
        index_.Offer(write.userId, write.value, write.seq);
        if (ready)
            if (const std::optional<RankedEntry> kept = index_.Find(userId)) return kept->value;
    } catch (const StoreFailure& e) {
        ++indexFailures_;
        ServerLog::Line(std::string("rank index missed a write: ") + e.what());
        missed_ = true;
        WakeFiller();
    }
    return store_.Score(kName, userId).value_or(write).value;
}

}  // namespace backend

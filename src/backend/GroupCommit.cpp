/*
 * Gathers score writes from many threads into shared store calls: Write queues a record and
 * blocks, while the one committer thread runs batches and wakes the writers.
 */
#include "backend/GroupCommit.h"

#include <vector>

namespace backend {
namespace {

// A bound on one transaction, so a flood of writes still commits in steady steps.
constexpr size_t kMaxBatch = 1024;

}  // namespace

GroupCommit::GroupCommit(Store& store, std::string statistic)
    : store_(store), statistic_(std::move(statistic)), committer_([this] { Run(); }) {}

// Run empties the queue before it returns, so join waits for writes already queued.
GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    committer_.join();
}

void GroupCommit::Write(const ScoreWrite& write) {
    // Lives on this stack while the queue points to it, so Write must not return before `done`.
    Pending pending{write, false, nullptr};
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    queued_.notify_one();
    committed_.wait(lock, [&] { return pending.done; });
    if (pending.error) std::rethrow_exception(pending.error);
}

void GroupCommit::Run() {
    std::vector<Pending*> batch;
    std::vector<ScoreWrite> writes;
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to commit
        batch.clear();
        writes.clear();
        while (!queue_.empty() && batch.size() < kMaxBatch) {
            batch.push_back(queue_.front());
            writes.push_back(queue_.front()->write);
            queue_.pop_front();
        }
        // Unlocked during the store call so new writes can queue for the next batch.
        lock.unlock();
        std::exception_ptr error;
        try {
            store_.WriteScores(statistic_, writes);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // One failure reaches every writer in the batch.
        for (Pending* p : batch) {
            p->error = error;
            p->done = true;
        }
        committed_.notify_all();
    }
}

}  // namespace backend

#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "backend/Store.h"

namespace backend {

// Statistic writes of many requests, committed together: one thread takes whatever has queued
// up while the last transaction was being made durable and writes it as the next one. A caller
// returns only once its write is durable, so durability costs one sync per batch, not per
// request.
class GroupCommit {
public:
    GroupCommit(Store& store, std::string statistic);
    // Commits what is queued, then stops.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Blocks until the write is durable; throws what the store threw for its batch.
    void Write(const ScoreWrite& write);

private:
    struct Pending {
        ScoreWrite write;
        bool done = false;
        std::exception_ptr error;
    };

    void Run();

    Store& store_;
    const std::string statistic_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable committed_;
    std::deque<Pending*> queue_;
    bool stopping_ = false;
    std::thread committer_;
};

}  // namespace backend

#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace backend {

// Connections to a database, opened when first needed, up to a number; each is lent to one
// call at a time and comes back for the next, unless the call found it broken.
template <class Connection>
class ConnectionPool {
public:
    using Open = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(int most, Open open) : most_(most), open_(std::move(open)) {}

    class Lease {
    public:
        explicit Lease(ConnectionPool& pool) : pool_(pool), connection_(pool.Take()) {}
        ~Lease() { pool_.Give(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection* operator->() const { return connection_.get(); }
        Connection& operator*() const { return *connection_; }
        // The connection is closed instead of coming back: the next call opens a new one.
        void Discard() { connection_.reset(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

private:
    std::unique_ptr<Connection> Take() {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return !idle_.empty() || opened_ < most_; });
        if (!idle_.empty()) {
            std::unique_ptr<Connection> c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        ++opened_;
        lock.unlock();
        try {
            return open_();
        } catch (...) {
            Give(nullptr);
            throw;
        }
    }

    void Give(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        if (connection)
            idle_.push_back(std::move(connection));
        else
            --opened_;
        returned_.notify_one();
    }

    const int most_;
    const Open open_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int opened_ = 0;
};

}  // namespace backend

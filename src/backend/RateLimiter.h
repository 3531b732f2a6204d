#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backend {

// A token bucket per key (a client address, a user): holds a minute's worth of requests and
// refills evenly, so a burst is allowed and a steady flood is not.
class RateLimiter {
public:
    // 0: no limit.
    explicit RateLimiter(double perMinute) : perMinute_(perMinute) {}

    // Takes one request from the key's bucket; false when it is empty.
    bool Allow(const std::string& key);

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };

    // Forgets buckets that have refilled completely; they behave as new ones.
    void Prune(Clock::time_point now);

    double perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    size_t callsSincePrune_ = 0;
};

}  // namespace backend

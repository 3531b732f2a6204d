/*
 * Keeps one token bucket per key and refills it only when Allow is called, from the time passed
 * since its last use, so no timer is needed.
 */
#include "backend/RateLimiter.h"

#include <algorithm>

namespace backend {
namespace {

constexpr size_t kPruneEvery = 4096;

}  // namespace

bool RateLimiter::Allow(const std::string& key) {
    if (perMinute_ <= 0) return true;
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    // Pruning comes before the lookup, because erasing afterwards could leave `it` dangling.
    if (++callsSincePrune_ >= kPruneEvery) Prune(now);
    auto [it, added] = buckets_.try_emplace(key, Bucket{perMinute_, now});
    Bucket& b = it->second;
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.last).count();
    b.tokens = std::min(perMinute_, b.tokens + minutes * perMinute_);
    b.last = now;
    // A refused call has already stored its partial refill, so retrying early loses nothing.
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

void RateLimiter::Prune(Clock::time_point now) {
    callsSincePrune_ = 0;
    std::erase_if(buckets_, [&](const auto& entry) {
        const double minutes =
            std::chrono::duration<double, std::ratio<60>>(now - entry.second.last).count();
        return entry.second.tokens + minutes * perMinute_ >= perMinute_;
    });
}

}  // namespace backend

#include "platform/clock/SystemClock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

// Ticks from 0001-01-01 to 1970-01-01: 719162 days.
constexpr int64_t kUnixEpochTicks = 719'162 * TimeSpan::kTicksPerDay;

using Ticks = std::chrono::duration<int64_t, std::ratio<1, TimeSpan::kTicksPerSecond>>;

// The zone's offset from UTC at that moment, summer time included.
int64_t LocalOffsetSeconds(std::time_t at) {
    std::tm local{};
    if (!localtime_r(&at, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

DateTime SystemClock::Now() const {
    auto now = std::chrono::system_clock::now();
    int64_t utcTicks =
        std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count() + kUnixEpochTicks;
    auto offset = LocalOffsetSeconds(std::chrono::system_clock::to_time_t(now));
    return DateTime(utcTicks + offset * TimeSpan::kTicksPerSecond);
}

}  // namespace platform

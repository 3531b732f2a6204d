#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace platform {

// A signed duration in ticks of 100 ns, the unit of the local clock.
class TimeSpan {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

    // Rounded to the nearest tick.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86'400); }

    constexpr int64_t Ticks() const { return ticks_; }

    // "[-][d.]hh:mm:ss[.fffffff]": days only from one day on, the seven fraction digits only
    // when the span is not a whole number of seconds.
    std::string ToString() const;

    // The defaulted comparison compares with a literal 0 inside, which clang-tidy takes for a
    // null pointer.
    constexpr auto operator<=>(const TimeSpan&) const = default;  // NOLINT(modernize-use-nullptr)
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(ticks_ + other.ticks_); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(ticks_ - other.ticks_); }

private:
    int64_t ticks_ = 0;
};

}  // namespace platform

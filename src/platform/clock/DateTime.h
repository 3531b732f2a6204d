#pragma once

#include <compare>
#include <cstdint>

#include "platform/clock/TimeSpan.h"

namespace platform {

// A local date and time as ticks of 100 ns since 0001-01-01 00:00:00. The default value is
// the minimum date, which the game uses for "never".
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}

    static constexpr DateTime MinValue() { return DateTime(0); }

    constexpr int64_t Ticks() const { return ticks_; }

    // The defaulted comparison compares with a literal 0 inside, which clang-tidy takes for a
    // null pointer.
    constexpr auto operator<=>(const DateTime&) const = default;  // NOLINT(modernize-use-nullptr)
    constexpr DateTime operator+(TimeSpan span) const { return DateTime(ticks_ + span.Ticks()); }
    constexpr DateTime operator-(TimeSpan span) const { return DateTime(ticks_ - span.Ticks()); }
    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }

private:
    int64_t ticks_ = 0;
};

}  // namespace platform

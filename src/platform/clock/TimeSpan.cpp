/*
 * Turns seconds into ticks and prints a span as text by dividing its magnitude into ever smaller
 * units.
 */
#include "platform/clock/TimeSpan.h"

#include <cmath>

namespace platform {
namespace {

// A value wider than the width is kept whole; the test keeps the unsigned subtraction from
// wrapping.
std::string Padded(uint64_t value, size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return TimeSpan(std::llround(seconds * kTicksPerSecond));
}

std::string TimeSpan::ToString() const {
    // Unsigned, so the most negative span still has a magnitude.
    uint64_t rest = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    // Leaves the remainder in rest, so the calls below must go from the largest unit down.
    auto take = [&rest](int64_t unit) {
        uint64_t whole = rest / unit;
        rest %= unit;
        return whole;
    };
    uint64_t days = take(kTicksPerDay);
    uint64_t hours = take(kTicksPerHour);
    uint64_t minutes = take(kTicksPerMinute);
    uint64_t seconds = take(kTicksPerSecond);

    // For example, -15,000,000 ticks give "-00:00:01.5000000".
    std::string text = ticks_ < 0 ? "-" : "";
    if (days > 0) text += std::to_string(days) + ".";
    text += Padded(hours, 2) + ":" + Padded(minutes, 2) + ":" + Padded(seconds, 2);
    if (rest > 0) text += "." + Padded(rest, 7);
    return text;
}

}  // namespace platform

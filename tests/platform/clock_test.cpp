/*
 * Checks time spans, dates and the two clocks, all of which count in ticks of 100 nanoseconds, ten
 * million to a second. Spans and dates are compared by exact values and texts, and the fixed clock
 * by moving it by hand. The system clock is compared with a second reading of the local time made
 * through the C library.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "platform/clock/DateTime.h"
#include "platform/clock/FixedClock.h"
#include "platform/clock/SystemClock.h"
#include "platform/clock/TimeSpan.h"
#include "support/ScopedEnv.h"

using namespace platform;

namespace {

struct SpanText {
    TimeSpan span;
    std::string text;
};

TEST(TimeSpanText, UsesTheConstantForm) {
    // 62 minutes and 3.5 seconds carry over into 1 hour, 2 minutes and 3.5 seconds.
    const TimeSpan hms = TimeSpan::FromMinutes(62) + TimeSpan::FromSeconds(3.5);
    // Days appear only when there are some, and a fraction only when it is not zero, then with all
    // seven digits. The smallest value has no positive counterpart in 64 bits, so its text cannot
    // be made by simply negating it.
    const SpanText cases[] = {
        {TimeSpan(), "00:00:00"},
        {TimeSpan::FromSeconds(59.5), "00:00:59.5000000"},
        {TimeSpan::FromDays(1), "1.00:00:00"},
        {TimeSpan::FromMinutes(19) + TimeSpan::FromSeconds(59), "00:19:59"},
        {hms, "01:02:03.5000000"},
        {-hms, "-01:02:03.5000000"},
        {TimeSpan::FromDays(1) + TimeSpan::FromMinutes(120), "1.02:00:00"},
        {TimeSpan::FromDays(-12) - TimeSpan::FromSeconds(1), "-12.00:00:01"},
        {TimeSpan(1), "00:00:00.0000001"},
        {TimeSpan(INT64_MAX), "10675199.02:48:05.4775807"},
        {TimeSpan(INT64_MIN), "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.span.ToString(), c.text) << c.span.Ticks();
}

TEST(TimeSpanUnits, AgreeWithEachOther) {
    EXPECT_EQ(TimeSpan::FromDays(1).Ticks(), 864'000'000'000);
    EXPECT_EQ(TimeSpan::FromMinutes(20), TimeSpan::FromSeconds(1200));
    EXPECT_EQ(TimeSpan::FromMinutes(0.5), TimeSpan::FromSeconds(30));
    // A third of a second is not a whole number of ticks; it rounds instead of truncating.
    EXPECT_EQ(TimeSpan::FromSeconds(2.0 / 3.0).Ticks(), 6'666'667);
    EXPECT_LT(TimeSpan::FromSeconds(-1), TimeSpan());
}

TEST(DateTimeArithmetic, SpansMoveDatesAndDifferencesGiveSpans) {
    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    EXPECT_EQ(DateTime(), DateTime::MinValue());

    const DateTime start(637'134'336'000'000'000);  // 2020-01-01 00:00
    // One second short of twenty minutes, which the last comparison below relies on.
    const TimeSpan run = TimeSpan::FromMinutes(19) + TimeSpan::FromSeconds(59);
    const DateTime end = start + run;
    EXPECT_EQ(end - start, run);
    EXPECT_EQ(start - end, -run);
    EXPECT_EQ(end - run, start);
    EXPECT_LT(start, end);
    EXPECT_LT(DateTime::MinValue(), start);
    EXPECT_LT(end - start, TimeSpan::FromMinutes(20));
}

TEST(FixedClockTest, StandsStillUntilSetOrAdvanced) {
    FixedClock clock(DateTime(1000));
    EXPECT_EQ(clock.Now(), DateTime(1000));
    EXPECT_EQ(clock.Now(), DateTime(1000));
    clock.Advance(TimeSpan::FromSeconds(1));
    clock.Advance(TimeSpan::FromSeconds(0.5));
    EXPECT_EQ(clock.Now() - DateTime(1000), TimeSpan::FromSeconds(1.5));
    // Set may also move the clock backwards.
    clock.Set(DateTime::MinValue());
    EXPECT_EQ(clock.Now(), DateTime::MinValue());
    EXPECT_EQ(FixedClock().Now(), DateTime::MinValue());
}

// The calendar reading of the local time, worked out apart from the clock under test.
DateTime LocalCalendarNow() {
    using namespace std::chrono;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const sys_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    // The constant is the number of days from 0001-01-01 to 1970-01-01. For 2020-01-01 the sum is
    // 18,262 + 719,162 = 737,424 days, which gives the 637,134,336,000,000,000 ticks used above.
    const int64_t days = day.time_since_epoch().count() + 719'162;  // from 0001-01-01
    const int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return DateTime(days * TimeSpan::kTicksPerDay + seconds * TimeSpan::kTicksPerSecond);
}

TEST(SystemClockTest, ReadsTheLocalCalendarTime) {
    // Declared outside the block so that it can be checked after the zone has been put back.
    TimeSpan gap;
    {
        // A zone well away from UTC, so a clock that forgot the offset fails on a UTC machine.
        testing_support::ScopedEnv zone("TZ", "XYZ-5:30");
        // Makes the C library take up the changed TZ. In this notation the minus sign means east,
        // so local time is 5:30 ahead of UTC.
        tzset();
        gap = SystemClock().Now() - LocalCalendarNow();
    }
    // The variable was restored at the end of the block; this makes the library follow, so later
    // tests see the machine's own zone.
    tzset();
    // The comparison reading drops fractions of a second and the two are not taken at the same
    // instant, hence a margin of two seconds either way.
    EXPECT_GT(gap, TimeSpan::FromSeconds(-2));
    EXPECT_LT(gap, TimeSpan::FromSeconds(2));
}

}  // namespace

#pragma once

#include "platform/clock/Clock.h"

namespace platform {

// A clock that stands still until it is told otherwise, so tests control elapsed time.
class FixedClock : public Clock {
public:
    explicit FixedClock(DateTime now = DateTime::MinValue()) : now_(now) {}

    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(TimeSpan span) { now_ = now_ + span; }

private:
    DateTime now_;
};

}  // namespace platform

#pragma once

#include "platform/clock/DateTime.h"

namespace platform {

// The local date and time, injectable so that tests decide what "now" is.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

}  // namespace platform

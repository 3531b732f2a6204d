#pragma once

#include "platform/clock/Clock.h"

namespace platform {

// The machine's wall clock in its local time zone.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
};

}  // namespace platform

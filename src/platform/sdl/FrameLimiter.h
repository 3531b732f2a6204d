#pragma once

#include <chrono>

namespace platform::sdl {

// Holds the frame loop to a target rate by sleeping until each frame's slot, so waiting costs
// no processor time. A loop that falls behind starts counting afresh instead of rushing to
// catch up.
class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // fps <= 0: no limit.
    void SetTarget(int fps);
    // Sleeps until the next frame is due.
    void Wait();

private:
    int fps_ = 0;
    Clock::duration interval_{};
    Clock::time_point next_{};
};

}  // namespace platform::sdl

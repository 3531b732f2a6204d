/*
 * Paces a loop by sleeping until a deadline that moves on by one interval at a time, so work done
 * within the slot does not lengthen it.
 */
#include "platform/sdl/FrameLimiter.h"

#include <thread>

namespace platform::sdl {

void FrameLimiter::SetTarget(int fps) {
    if (fps == fps_) return;
    fps_ = fps;
    interval_ = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / fps
                        : Clock::duration{};
    next_ = Clock::now() + interval_;
}

void FrameLimiter::Wait() {
    if (fps_ <= 0) return;
    const Clock::time_point now = Clock::now();
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        // Counted from the old deadline, not from waking, so late wake-ups do not add up.
        next_ += interval_;
    } else {
        next_ = now + interval_;
    }
}

}  // namespace platform::sdl

#include "platform/sdl/FixedStep.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

FixedStep::FixedStep(double stepSeconds, int maxSteps) : step_(stepSeconds), maxSteps_(maxSteps) {}

int FixedStep::Advance(double seconds, double speed) {
    owed_ += std::max(0.0, seconds) * speed;
    const int cap = std::max(1, static_cast<int>(std::ceil(maxSteps_ * speed)));
    // A hair of slack, so that a frame that lasted one step to the nanosecond runs that step.
    const auto due = static_cast<int64_t>(std::floor(owed_ / step_ + 1e-6));
    if (due > cap) {
        owed_ = 0;
        return cap;
    }
    owed_ = std::max(0.0, owed_ - static_cast<double>(due) * step_);
    return static_cast<int>(due);
}

}  // namespace platform::sdl

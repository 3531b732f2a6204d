/*
 * Keeps the latest frame and work times in two parallel rings and condenses them into two lines of
 * text.
 */
#include "platform/sdl/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace platform::sdl {
namespace {

std::string Format(const char* fmt, double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

void FrameStats::Record(double frameSeconds, double workSeconds) {
    // While the window fills, next_ stays 0, which is the oldest entry once it is full, so
    // overwriting starts there.
    if (frames_.size() < kWindow) {
        frames_.push_back(frameSeconds);
        work_.push_back(workSeconds);
        return;
    }
    frames_[next_] = frameSeconds;
    work_[next_] = workSeconds;
    next_ = (next_ + 1) % kWindow;
}

std::vector<std::string> FrameStats::Lines() const {
    const double frame = Mean(frames_);
    // A mean of 0.02 s reads as 50 fps and 20.00 ms; with nothing recorded the rate is 0, not a
    // division by zero.
    return {Format("%.0f fps  frame %.2f ms", frame > 0 ? 1.0 / frame : 0.0, frame * 1000),
            Format("work %.2f ms  worst %.2f ms", Mean(work_) * 1000, Max(work_) * 1000)};
}

}  // namespace platform::sdl

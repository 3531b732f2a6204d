#pragma once

#include <string>
#include <vector>

namespace platform::sdl {

// Frame times over the last second or so, for the frame-time overlay: how long frames take
// from one to the next, and how much of that was work rather than waiting.
class FrameStats {
public:
    void Record(double frameSeconds, double workSeconds);
    std::vector<std::string> Lines() const;

private:
    static constexpr size_t kWindow = 120;
    std::vector<double> frames_, work_;
    size_t next_ = 0;
};

}  // namespace platform::sdl

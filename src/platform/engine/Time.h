#pragma once

#include <cstdint>

namespace engine {

// Frame time, filled by the scene at the start of every frame.
struct Time {
    float deltaTime = 0;          // scaled seconds since the previous frame
    float unscaledDeltaTime = 0;  // real seconds since the previous frame
    double time = 0;              // the game clock: scaled seconds since the scene began
    double unscaledTime = 0;
    float timeScale = 1;
    int64_t frameCount = 0;    // frames ticked so far; the first frame is number 1
    int targetFrameRate = -1;  // what the desktop loop aims for; -1 means as fast as it can
};

}  // namespace engine

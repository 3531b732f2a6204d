#pragma once

namespace platform::sdl {

// SDL with its video, fonts and PNG images, for as long as this object lives. Sound starts
// on its own in SdlAudio, so a machine without a sound card still gets a window.
class SdlRuntime {
public:
    // Throws std::runtime_error when there is no display to open a window on.
    SdlRuntime();
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;
};

}  // namespace platform::sdl

#pragma once

#include <SDL.h>

namespace platform::sdl {

// Puts a part of the renderer's picture on the window and keeps the whole picture in the
// renderer, where the window system offers it: an X display whose GL copies a rectangle of the
// back buffer to the window. There a frame that changed in a few places costs only those
// places, drawn and shown; elsewhere it is not available and every frame is presented whole.
class PartialPresent {
public:
    // Looks for the calls in the GL context that `renderer` made current.
    explicit PartialPresent(SDL_Renderer* renderer);
    ~PartialPresent();
    PartialPresent(const PartialPresent&) = delete;
    PartialPresent& operator=(const PartialPresent&) = delete;

    bool Available() const { return copy_ != nullptr; }
    // Shows the rectangle `r` (pixels from the top-left) of a picture `height` pixels tall.
    void Show(const SDL_Rect& r, int height) const;

private:
    // The GL's own calls, as the library hands them out.
    void* library_ = nullptr;
    void* display_ = nullptr;
    void* drawable_ = nullptr;
    void* copy_ = nullptr;
};

}  // namespace platform::sdl

#pragma once

#include <SDL.h>

#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace platform::sdl {

// How a canvas of reference units (portrait, y up) sits in the window: scaled as large as it
// fits without changing its aspect, and centred, so a window of another shape gets margins
// (letterbox) instead of a stretched interface.
struct CanvasView {
    float scale = 1;
    float offsetX = 0, offsetY = 0;  // window pixels of the canvas's top-left corner
    float referenceHeight = 0;

    static CanvasView Fit(float referenceWidth, float referenceHeight, int windowWidth,
                          int windowHeight);

    SDL_FRect ToWindow(const engine::Rect& r) const;
    SDL_FPoint ToWindow(engine::Vec2 p) const;
    engine::Vec2 ToCanvas(float windowX, float windowY) const;
};

}  // namespace platform::sdl

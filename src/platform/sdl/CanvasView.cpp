/*
 * Fit derives one scale and the centring margins from the canvas and window sizes, and the
 * conversions apply them in either direction, flipping y because the canvas counts upwards and the
 * window downwards.
 */
#include "platform/sdl/CanvasView.h"

#include <algorithm>

namespace platform::sdl {

CanvasView CanvasView::Fit(float referenceWidth, float referenceHeight, int windowWidth,
                           int windowHeight) {
    CanvasView v;
    if (referenceWidth <= 0 || referenceHeight <= 0) return v;
    // The tighter axis decides: 1080 by 1920 in a 1920 by 1920 window gives scale 1 and side
    // margins of 420.
    v.scale = std::min(static_cast<float>(windowWidth) / referenceWidth,
                       static_cast<float>(windowHeight) / referenceHeight);
    v.offsetX = (static_cast<float>(windowWidth) - referenceWidth * v.scale) * 0.5f;
    v.offsetY = (static_cast<float>(windowHeight) - referenceHeight * v.scale) * 0.5f;
    v.referenceHeight = referenceHeight;
    return v;
}

SDL_FRect CanvasView::ToWindow(const engine::Rect& r) const {
    // The rectangle's upper edge, y plus height, becomes the window y.
    return {offsetX + r.x * scale, offsetY + (referenceHeight - r.y - r.height) * scale,
            r.width * scale, r.height * scale};
}

SDL_FPoint CanvasView::ToWindow(engine::Vec2 p) const {
    return {offsetX + p.x * scale, offsetY + (referenceHeight - p.y) * scale};
}

engine::Vec2 CanvasView::ToCanvas(float windowX, float windowY) const {
    return {(windowX - offsetX) / scale, referenceHeight - (windowY - offsetY) / scale};
}

}  // namespace platform::sdl

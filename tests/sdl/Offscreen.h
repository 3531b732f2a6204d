/*
 * Lets tests read back what a renderer drew: SDL's software renderer writes into a surface this
 * object owns, At reads one pixel of it and Colours counts the distinct ones in a rectangle,
 * ignoring alpha. Coordinates start at the top left with y down, and neither reader checks bounds.
 * The renderer draws into the surface, so it is created after it and destroyed before it.
 */
#pragma once

#include <SDL.h>

#include <set>

#include "platform/engine/Math.h"

namespace desktop_test {

// A software renderer drawing into a surface in memory: what the desktop renderers draw,
// without a window.
class Offscreen {
public:
    Offscreen(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)) {}
    ~Offscreen() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }

    void Clear(Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        SDL_RenderClear(renderer_);
    }

    engine::Color32 At(int x, int y) const {
        // The pitch counts bytes and may include padding, hence the division by the four bytes of
        // a pixel.
        const Uint32 p =
            static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
        engine::Color32 c;
        SDL_GetRGBA(p, surface_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    // How many distinct colours the rectangle holds.
    int Colours(int x0, int y0, int w, int h) const {
        std::set<Uint32> seen;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) seen.insert(Pack(At(x, y)));
        return static_cast<int>(seen.size());
    }

    static Uint32 Pack(engine::Color32 c) {
        return (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace desktop_test

/*
 * Copies the renderer's pixels into a surface in main memory and encodes that as a PNG; the first
 * step to fail ends the work with a log line.
 */
#include "platform/sdl/Screenshot.h"

#include <SDL_image.h>

#include "platform/engine/Log.h"
#include "platform/storage/FileIo.h"

namespace platform::sdl {

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    // The picture goes out through a plain open, which would wait for ever on a pipe.
    if (const std::string why = WhyNotWritableFile(path); !why.empty()) {
        engine::Log::Write("screenshot failed: " + path + ": " + why);
        return false;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        engine::Log::Write("screenshot failed: no picture to take");
        return false;
    }
    // Same pixel format as the read below, which fills it directly; rows may be padded (101 pixels
    // take 303 bytes, pitch 304), hence `pitch`.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                           shot->pitch) == 0;
    ok = ok && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) engine::Log::Write("screenshot failed: " + path + ": " + SDL_GetError());
    // Also reached when creation failed: SDL ignores a null surface.
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace platform::sdl

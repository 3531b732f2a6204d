#pragma once

#include <SDL.h>

#include <string>

namespace platform::sdl {

// Writes what the renderer has drawn so far (before it is presented) as a PNG file; false,
// and logged, when it cannot.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path);

}  // namespace platform::sdl

#pragma once

#include <SDL.h>

#include <optional>

#include "platform/engine/Input.h"

namespace platform::sdl {

// The engine key for an SDL key, if the game knows it.
std::optional<engine::KeyCode> EngineKey(SDL_Keycode key);

}  // namespace platform::sdl

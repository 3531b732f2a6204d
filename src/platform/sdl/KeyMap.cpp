#include "platform/sdl/KeyMap.h"

namespace platform::sdl {

std::optional<engine::KeyCode> EngineKey(SDL_Keycode key) {
    using engine::KeyCode;
    switch (key) {
        case SDLK_UP:
        case SDLK_w:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
        case SDLK_s:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
        case SDLK_a:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
        case SDLK_d:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_r:
            return KeyCode::R;
        case SDLK_m:
            return KeyCode::M;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_F3:
            return KeyCode::F3;
        case SDLK_F11:
            return KeyCode::F11;
        default:
            return std::nullopt;
    }
}

}  // namespace platform::sdl

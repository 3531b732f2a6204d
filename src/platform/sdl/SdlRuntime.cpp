#include "platform/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"

namespace platform::sdl {

SdlRuntime::SdlRuntime() {
    // Touches are handled as touches; letting them also act as a mouse would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw std::runtime_error(std::string("no display: ") + SDL_GetError());
    if (TTF_Init() != 0) engine::Log::Write(std::string("font engine failed: ") + TTF_GetError());
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        engine::Log::Write(std::string("PNG support failed: ") + IMG_GetError());
    // Text input is on by default; it is started only while an input field has the focus.
    SDL_StopTextInput();
}

SdlRuntime::~SdlRuntime() {
    IMG_Quit();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

}  // namespace platform::sdl

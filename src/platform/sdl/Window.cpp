#include "platform/sdl/Window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"

namespace platform::sdl {
namespace {

bool RefreshKeepsUp(SDL_Window* window, int targetFrameRate) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    return targetFrameRate > 0 && mode.refresh_rate >= targetFrameRate;
}

// The GLES2 renderer draws our sprite batches far cheaper than the desktop GL one where the
// GL is a software one (a virtual display, a machine without a graphics driver): a tenth of
// the processor time in our measurements, and no worse with real hardware. A renderer chosen
// by the user (SDL_RENDER_DRIVER) wins.
int PreferredDriver() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return -1;
    for (int k = 0; k < SDL_GetNumRenderDrivers(); ++k) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(k, &info) == 0 && std::string(info.name) == "opengles2")
            return k;
    }
    return -1;
}

}  // namespace

Window::Window(const Options& o) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    bool vsync = RefreshKeepsUp(window_, o.targetFrameRate);
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, PreferredDriver(), accelerated);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, accelerated);
    if (!renderer_) {
        engine::Log::Write(std::string("no accelerated renderer, drawing in software: ") +
                           SDL_GetError());
        vsync = false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // In step with the display, a frame is presented whole at the display's moment.
    if (!vsync) {
        parts_ = std::make_unique<PartialPresent>(renderer_);
        if (!parts_->Available()) parts_.reset();
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        engine::Log::Write(std::string("drawing with ") + info.name +
                           (vsync ? ", in step with the display" : ", paced by the game") +
                           (parts_ ? ", showing what changed" : ""));
}

Window::~Window() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

SDL_Point Window::PixelSize() const {
    SDL_Point p{0, 0};
    SDL_GetRendererOutputSize(renderer_, &p.x, &p.y);
    return p;
}

SDL_FPoint Window::ToPixels(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const SDL_Point px = PixelSize();
    return {x * static_cast<float>(px.x) / static_cast<float>(std::max(w, 1)),
            y * static_cast<float>(px.y) / static_cast<float>(std::max(h, 1))};
}

bool Window::BeginPicture() {
    if (!parts_) return false;
    const SDL_Point size = PixelSize();
    // The driver takes the window's new size when a picture is presented whole; what the
    // renderer held is gone then.
    if (kept_ && (size.x != shownSize_.x || size.y != shownSize_.y)) {
        SDL_RenderPresent(renderer_);
        kept_ = false;
    }
    return kept_;
}

void Window::Show(const std::vector<SDL_Rect>& parts) {
    if (!parts_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_RenderFlush(renderer_);
    shownSize_ = PixelSize();
    if (parts.empty()) parts_->Show({0, 0, shownSize_.x, shownSize_.y}, shownSize_.y);
    for (const SDL_Rect& r : parts) parts_->Show(r, shownSize_.y);
    kept_ = true;
}

void Window::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace platform::sdl

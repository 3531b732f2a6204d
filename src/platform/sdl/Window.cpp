#include "platform/sdl/Window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"

namespace platform::sdl {
namespace {

// How long after the window changed size its frames are still drawn whole.
constexpr std::chrono::milliseconds kSettle{500};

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

// Whether a present leaves the picture it presented in the renderer, to be drawn over by the
// next frame. Only a GL that draws in software is asked: it presents by copying its one back
// buffer to the window, which no change of the window's size or mode turns into a flip of
// buffers, and it is where drawing the whole window costs the processor dearly. It clips to
// the pixel, so a part drawn again matches the whole. Two frames of different colours are
// presented and the second must be found.
bool KeepsPicture(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kRendererName = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kRendererName) : nullptr;
    const std::string gl = name ? reinterpret_cast<const char*>(name) : "";
    if (gl.find("llvmpipe") == std::string::npos && gl.find("softpipe") == std::string::npos)
        return false;
    Uint32 seen = 0;
    const SDL_Rect corner{0, 0, 1, 1};
    for (const Uint8 level : {Uint8{1}, Uint8{2}}) {
        SDL_SetRenderDrawColor(renderer, level, level, level, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    return SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_ARGB8888, &seen, 4) == 0 &&
           seen == 0xff020202u;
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
    keepsPicture_ = KeepsPicture(renderer_);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        engine::Log::Write(std::string("drawing with ") + info.name +
                           (vsync ? ", in step with the display" : ", paced by the game") +
                           (keepsPicture_ ? ", drawing what changed" : ""));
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
    const SDL_Point size = PixelSize();
    if (size.x != shownSize_.x || size.y != shownSize_.y) {
        kept_ = false;
        resized_ = Clock::now();
        shownSize_ = size;
    }
    return kept_;
}

void Window::Show(bool whole) {
    SDL_RenderPresent(renderer_);
    // A window that has just changed size may get a new picture from the driver a little
    // later, once the window system has caught up: until it has surely settled, every frame
    // is drawn whole.
    if (whole) kept_ = keepsPicture_ && Clock::now() - resized_ >= kSettle;
}

void Window::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace platform::sdl

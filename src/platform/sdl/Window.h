#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

namespace platform::sdl {

// The game's window and its renderer: resizable, sharp on high-density screens, fullscreen on
// request. It waits for the display's refresh (vsync) only when the display refreshes at
// least as often as the game wants frames; otherwise the frame loop paces itself. Where a GL in
// software keeps the picture presented as the one to draw on next, a frame is drawn only where
// it changed.
class Window {
public:
    struct Options {
        std::string title = "Coin Dungeon";
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        int targetFrameRate = 120;
    };

    // Throws std::runtime_error when neither a window nor a renderer can be made.
    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Get() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    // The drawable size in pixels (larger than the window's size on high-density screens).
    SDL_Point PixelSize() const;
    // Window coordinates (mouse events) to pixels.
    SDL_FPoint ToPixels(float x, float y) const;
    void ToggleFullscreen();
    // Readies the renderer for a frame's drawing. True when the renderer's picture is still
    // the one on screen, so that a frame may be drawn over it where it changed.
    bool BeginPicture();
    // Puts the frame drawn on screen; `whole` says whether it was drawn whole.
    void Show(bool whole);

private:
    using Clock = std::chrono::steady_clock;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool keepsPicture_ = false;  // a present leaves the picture in the renderer
    bool kept_ = false;          // the renderer's picture is the one on screen
    SDL_Point shownSize_{};
    Clock::time_point resized_{};
};

}  // namespace platform::sdl

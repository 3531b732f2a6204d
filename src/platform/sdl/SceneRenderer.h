#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/UiRenderer.h"
#include "platform/sdl/WorldRenderer.h"

namespace engine {
class Scene;
}

namespace platform::sdl {

// Everything drawn in a frame: the world through the camera, then the scene's canvases on
// top, and whatever the app lays over them (a menu, the frame-time lines). A frame is first
// recorded; it is carried out only when it differs from the one on screen, and only where it
// differs when the picture on screen is still there to draw over. The renderer owns the
// texture caches that all of these share.
class SceneRenderer {
public:
    // The bank is the art drawn; it must outlive the renderer.
    SceneRenderer(SDL_Renderer* renderer, const std::string& fontPath, const art::ArtBank& bank);

    void BeginFrame() { frame_.Reset(); }
    // The window cleared and the scene drawn on it, world and canvases.
    void Draw(engine::Scene& scene, int width, int height);
    // Only the canvases of a scene, over what is there.
    void DrawCanvases(engine::Scene& scene, int width, int height);
    // A few lines of small text in a dark box at the left edge, `top` pixels down.
    void DrawOverlay(const std::vector<std::string>& lines, int top, int pixelSize);
    // Draws the recorded frame, unless it is the one on screen already and nothing `forces`
    // it (a screenshot, a window that lost its picture). When the renderer's picture is
    // `kept` (it still holds the last frame drawn), a frame that differs from it in a few
    // places is drawn there only. True when it drew: present it then.
    bool FinishFrame(bool force, bool kept = false);
    // The rectangles of the window that the last frame drawn changed; none: all of it.
    const std::vector<SDL_Rect>& Changed() const { return changed_; }

    UiRenderer& Ui() { return ui_; }
    WorldRenderer& World() { return world_; }

private:
    SDL_Renderer* renderer_;
    TextCache texts_;
    SpriteCache sprites_;
    WorldRenderer world_;
    UiRenderer ui_;
    DrawList frame_, shown_;
    bool anyShown_ = false;
    std::vector<SDL_Rect> changed_;
};

}  // namespace platform::sdl

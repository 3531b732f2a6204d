#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/UiRenderer.h"
#include "platform/sdl/WorldRenderer.h"

namespace engine {
class Scene;
}

namespace platform::sdl {

// Everything drawn in a frame: the world through the camera, then the scene's canvases on
// top, and whatever the app lays over them (a menu, the frame-time lines). It owns the
// texture caches that all of these share.
class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, const std::string& fontPath);

    // Clears the window and draws the scene, world and canvases.
    void Draw(engine::Scene& scene, int width, int height);
    // Draws only the canvases of a scene, over what is there.
    void DrawCanvases(engine::Scene& scene, int width, int height);
    // A few lines of small text in a dark box at the top-left corner.
    void DrawOverlay(const std::vector<std::string>& lines, int height);
    // Called after each presented frame.
    void EndFrame() { texts_.EndFrame(); }

    UiRenderer& Ui() { return ui_; }
    TextCache& Texts() { return texts_; }
    WorldRenderer& World() { return world_; }

private:
    SDL_Renderer* renderer_;
    TextCache texts_;
    SpriteCache sprites_;
    WorldRenderer world_;
    UiRenderer ui_;
};

}  // namespace platform::sdl

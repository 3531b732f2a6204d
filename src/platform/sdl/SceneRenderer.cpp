#include "platform/sdl/SceneRenderer.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "platform/sdl/UiHit.h"

namespace platform::sdl {

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& fontPath)
    : renderer_(renderer),
      texts_(renderer, fontPath),
      sprites_(renderer, texts_),
      world_(renderer, sprites_, texts_),
      ui_(renderer, sprites_, texts_) {}

void SceneRenderer::Draw(engine::Scene& scene, int width, int height) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    world_.Draw(scene, width, height);
    DrawCanvases(scene, width, height);
}

void SceneRenderer::DrawCanvases(engine::Scene& scene, int width, int height) {
    const double now = scene.GetTime().time;
    for (engine::Node* canvas : ActiveCanvases(scene)) ui_.Draw(*canvas, width, height, now);
}

void SceneRenderer::DrawOverlay(const std::vector<std::string>& lines, int height) {
    TextStyle style;
    style.pixelSize = std::max(12, height / 60);
    style.align = TextAlignX::Left;
    const int pad = style.pixelSize / 2;
    const int skip = texts_.LineHeight(style.pixelSize, false);
    int width = 0;
    for (const std::string& l : lines) width = std::max(width, texts_.Width(l, style.pixelSize, false));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 170);
    const SDL_Rect box{0, 0, width + 2 * pad, skip * static_cast<int>(lines.size()) + 2 * pad};
    SDL_RenderFillRect(renderer_, &box);
    int y = pad;
    for (const std::string& l : lines) {
        if (const TextImage* image = texts_.Get(l, style)) {
            SDL_SetTextureColorMod(image->texture, 140, 255, 140);
            SDL_SetTextureAlphaMod(image->texture, 255);
            const SDL_Rect at{pad, y, image->width, image->height};
            SDL_RenderCopy(renderer_, image->texture, nullptr, &at);
        }
        y += skip;
    }
}

}  // namespace platform::sdl

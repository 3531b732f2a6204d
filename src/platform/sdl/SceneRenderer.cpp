/*
 * Records a frame as a draw list and compares it with the list last carried out, to draw nothing,
 * a few parts or everything. The calls run in the order BeginFrame, any drawing, FinishFrame. The
 * two lists swap after drawing, so until BeginFrame empties it, frame_ holds the commands of an
 * older frame.
 */
#include "platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/engine/Scene.h"
#include "platform/sdl/UiHit.h"

namespace platform::sdl {

// Members are built in the order the header declares them, so the caches must stay above the two
// renderers that receive them.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& fontPath,
                             const art::ArtBank& bank)
    : renderer_(renderer),
      texts_(renderer, fontPath),
      sprites_(renderer, texts_, bank),
      world_(sprites_, texts_),
      ui_(sprites_, texts_) {}

void SceneRenderer::Draw(engine::Scene& scene, int width, int height) {
    world_.Draw(scene, width, height, frame_);
    DrawCanvases(scene, width, height);
}

void SceneRenderer::DrawCanvases(engine::Scene& scene, int width, int height) {
    const double now = scene.GetTime().time;
    for (engine::Node* canvas : ActiveCanvases(scene))
        ui_.Draw(*canvas, width, height, now, frame_);
}

void SceneRenderer::DrawOverlay(const std::vector<std::string>& lines, int top, int pixelSize) {
    TextStyle style;
    style.pixelSize = std::max(12, pixelSize);
    style.align = TextAlignX::Left;
    const int pad = style.pixelSize / 2;
    const int skip = texts_.LineHeight(style.pixelSize, false);
    int width = 0;
    for (const std::string& l : lines)
        width = std::max(width, texts_.Width(l, style.pixelSize, false));
    frame_.Fill({0, static_cast<float>(top), static_cast<float>(width + 2 * pad),
                 static_cast<float>(skip * static_cast<int>(lines.size()) + 2 * pad)},
                SDL_Color{0, 0, 0, 170});
    int y = top + pad;
    for (const std::string& l : lines) {
        if (const TextImage* image = texts_.Get(l, style))
            frame_.Copy(image->texture, nullptr,
                        {static_cast<float>(pad), static_cast<float>(y),
                         static_cast<float>(image->width), static_cast<float>(image->height)},
                        SDL_Color{140, 255, 140, 255});
        // A line without an image still takes up its row.
        y += skip;
    }
}

bool SceneRenderer::FinishFrame(bool force, bool kept) {
    texts_.EndFrame();
    changed_.clear();
    if (kept && !force && anyShown_ && frame_.StartsWithClear()) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        changed_ = frame_.ChangedAreas(shown_, w, h);
        if (changed_.empty()) return false;
        int64_t area = 0;
        // Widened before multiplying, so that large windows cannot overflow an int. In a window of
        // 1280 by 720, parts are drawn one by one while they total less than 460800 pixels.
        for (const SDL_Rect& r : changed_) area += int64_t{r.w} * r.h;
        // Past half of the window, one pass over everything costs less than a pass per part.
        if (2 * area < int64_t{w} * h) {
            for (const SDL_Rect& r : changed_) frame_.Execute(renderer_, &r);
            std::swap(frame_, shown_);
            return true;
        }
        // Emptied because callers read an empty list as the whole window having changed.
        changed_.clear();
    } else if (!force && anyShown_ && frame_.SameAs(shown_)) {
        return false;
    }
    frame_.Execute(renderer_);
    std::swap(frame_, shown_);
    // Set only here: drawing in parts already requires a whole frame to have been drawn before.
    anyShown_ = true;
    return true;
}

}  // namespace platform::sdl

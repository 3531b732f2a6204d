#pragma once

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"

namespace Game {

// Where the world and the canvas meet on the screen. The camera's view and the canvas are
// both centred in the window; the view is as tall as the window, the canvas as large as it
// fits. So a cell covers a fixed number of canvas units for a given window shape, and the
// camera's centre lies at the canvas's centre.
class ScreenMap {
public:
    ScreenMap(const engine::Scene& scene, const engine::Camera& camera,
              const engine::Canvas& canvas) {
        const float w = static_cast<float>(scene.platform.screenWidth);
        const float h = static_cast<float>(scene.platform.screenHeight);
        const float canvasScale = std::min(w / canvas.referenceWidth, h / canvas.referenceHeight);
        const float pixelsPerCell = h / (2 * std::max(camera.halfHeight, 0.5f));
        unitsPerCell_ = canvasScale > 0 ? pixelsPerCell / canvasScale : 1;
        const engine::Vec3 c = camera.GetNode().WorldPosition();
        centreWorld_ = {c.x, c.y};
        centreCanvas_ = {canvas.referenceWidth / 2, canvas.referenceHeight / 2};
        canvasSize_ = {canvas.referenceWidth, canvas.referenceHeight};
        visibleHalf_ = {w / canvasScale / 2, h / canvasScale / 2};
    }

    float UnitsPerCell() const { return unitsPerCell_; }
    engine::Vec2 CanvasSize() const { return canvasSize_; }
    engine::Vec2 ToCanvas(engine::Vec2 world) const {
        return centreCanvas_ + (world - centreWorld_) * unitsPerCell_;
    }
    engine::Vec2 ToWorld(engine::Vec2 canvas) const {
        return centreWorld_ + (canvas - centreCanvas_) * (1 / unitsPerCell_);
    }
    engine::Rect ToWorld(const engine::Rect& r) const {
        const engine::Vec2 low = ToWorld(engine::Vec2{r.x, r.y});
        return {low.x, low.y, r.width / unitsPerCell_, r.height / unitsPerCell_};
    }
    // The part of the world the window shows, in world units (wider than the canvas when the
    // window is wider than the canvas's shape).
    engine::Rect VisibleWorld() const {
        const engine::Vec2 half = visibleHalf_ * (1 / unitsPerCell_);
        return {centreWorld_.x - half.x, centreWorld_.y - half.y, 2 * half.x, 2 * half.y};
    }

private:
    float unitsPerCell_ = 1;
    engine::Vec2 centreWorld_{};
    engine::Vec2 centreCanvas_{};
    engine::Vec2 canvasSize_{};
    engine::Vec2 visibleHalf_{};
};

}  // namespace Game

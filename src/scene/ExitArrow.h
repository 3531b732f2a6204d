#pragma once

#include <optional>

#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/HeldRef.h"
#include "platform/engine/Image.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace Game {

// An arrow at the edge of the field that points at the staircase once it is known (lit once,
// or revealed by an advertisement or a revive) while it lies off screen. It sits where the
// line from the hero to the staircase leaves the field, between the HUD's top bar and the
// controls, and says nothing while the staircase is in sight or unknown.
class ExitArrow : public engine::Image {
public:
    engine::HeldRef<engine::Node> hero;
    engine::HeldRef<engine::Camera> camera;
    engine::Canvas* canvas = nullptr;
    float topBar = 250;          // canvas units the HUD's top bar covers
    float bottomControls = 560;  // and the controls at the bottom
    float size = 110;            // the arrow's length, in canvas units

    ExitArrow() { customGeometry = true; }

    void LateUpdate() override;
    void PopulateMesh(engine::UIMesh& mesh) const override;

    bool Shown() const { return shown_; }
    // The arrow's direction (radians, counter-clockwise from the right) and its tip, in canvas
    // units; meaningful while it is shown.
    float Angle() const { return angle_; }
    engine::Vec2 Tip() const;

private:
    bool shown_ = false;
    float angle_ = 0;
    engine::RectTransform* rect_ = nullptr;  // of its own node, found once
};

}  // namespace Game

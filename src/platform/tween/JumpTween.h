#pragma once

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace tween {

// Moves a node's local position to a fixed point while it hops over a number of arcs.
class JumpTween : public Tween {
public:
    JumpTween(engine::Node& target, engine::Vec3 to, float height, int jumps, float duration);

protected:
    void Begin() override;
    void Sample(float progress) override;
    void Finish() override;

private:
    engine::Vec3 from_{};
    engine::Vec3 to_;
    float height_;
    int jumps_;
};

}  // namespace tween

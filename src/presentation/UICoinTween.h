#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

namespace Game {

// A decorative coin in the UI that falls with a bounce, again and again, each time from a new
// random place and at a new random size.
class UICoinTween : public engine::Component {
public:
    static constexpr float kTopY = 400;
    static constexpr float kBottomY = -277;

    engine::Animator* ani = nullptr;

    void Start() override;

private:
    void Respawn();
};

}  // namespace Game

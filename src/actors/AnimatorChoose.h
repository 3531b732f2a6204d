#pragma once

#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/SpriteRenderer.h"

namespace Game {

// Plays named animation states on an actor's animation controller, at once or after a delay.
// The animation controller is the engine::Animator on the same node.
class AnimatorChoose : public engine::Component {
public:
    std::string playAniName;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::RoutineHandle _delayAnim;

    void Start() override;

    void ChangeAni(const std::string& name);
    void ChangeAni(const std::string& name, int layer, float normalizedTime);
    void DelayPlayAnim(const std::string& animName, float delayTime);
    engine::Routine DelayAnimFun(std::string animName, float delayTime);

    engine::Animator* GetAnimator() const;
};

}  // namespace Game

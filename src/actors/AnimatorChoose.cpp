/*
 * Plays named states on the node's Animator, at once or after a delay. Each request first stores
 * its name in playAniName, and Start plays that name again, so a request made before the Animator
 * is there is not lost. DelayPlayAnim stops the routine held in _delayAnim before starting its
 * own, so a newer delayed request replaces the pending one.
 */
#include "actors/AnimatorChoose.h"

#include "platform/engine/Node.h"

namespace Game {

void AnimatorChoose::Start() {
    if (!playAniName.empty()) ChangeAni(playAniName);
    spriteRenderer = GetNode().GetComponentInChildren<engine::SpriteRenderer>();
}

void AnimatorChoose::ChangeAni(const std::string& name) {
    playAniName = name;
    if (engine::Animator* animator = GetAnimator()) animator->Play(name);
}

void AnimatorChoose::ChangeAni(const std::string& name, int layer, float normalizedTime) {
    playAniName = name;
    if (engine::Animator* animator = GetAnimator()) animator->Play(name, layer, normalizedTime);
}

void AnimatorChoose::DelayPlayAnim(const std::string& animName, float delayTime) {
    playAniName = animName;
    StopRoutine(_delayAnim);
    _delayAnim = StartRoutine(DelayAnimFun(animName, delayTime));
}

// Takes the name by value: the routine resumes after the caller's string may be gone, and a
// reference could dangle.
engine::Routine AnimatorChoose::DelayAnimFun(std::string animName, float delayTime) {
    co_await engine::WaitSeconds{delayTime};
    if (spriteRenderer) spriteRenderer->color = engine::Color::White();
    if (engine::Animator* animator = GetAnimator()) animator->Play(animName);
    _delayAnim = {};
}

// Looked up on every call: actors drive their looks from their first frame on, sometimes
// before this component has started.
engine::Animator* AnimatorChoose::GetAnimator() const {
    return GetNode().GetComponent<engine::Animator>();
}

}  // namespace Game

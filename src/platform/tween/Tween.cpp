#include "platform/tween/Tween.h"

#include <algorithm>
#include <utility>

namespace tween {

Tween::Tween(engine::Node& target, float duration)
    : target_(&target), duration_(std::max(0.0f, duration)) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops) {
    loops_ = loops;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    onStepComplete_ = std::move(callback);
    return *this;
}

void Tween::Advance(double deltaTime) {
    clock_ += deltaTime;
    if (!started_) {
        if (clock_ + kTimeSlack < delay_) return;
        clock_ = std::max(0.0, clock_ - delay_);
        started_ = true;
        Begin();
    }
    while (clock_ + kTimeSlack >= duration_) {
        clock_ -= duration_;
        if (!EndLoop() || duration_ <= 0) return;
    }
    Sample(ProgressAt(clock_));
}

bool Tween::EndLoop() {
    Finish();
    ++loopsDone_;
    if (onStepComplete_) onStepComplete_();
    if (!active_) return false;
    if (loops_ < 0 || loopsDone_ < loops_) return true;
    active_ = false;
    if (auto done = std::exchange(onComplete_, nullptr)) done();
    return false;
}

}  // namespace tween

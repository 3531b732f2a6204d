/*
 * Runs one tween's clock through its delay and loops: Begin once, Finish at each loop end, Sample
 * in between. The clock and flags shared with Tweens sit in the slot.
 */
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
    TweenSlot& slot = Slot();
    slot.clock += deltaTime;
    if (!slot.started) {
        if (slot.clock + kTimeSlack < delay_) return;
        // Time past the delay counts towards the first loop: delay 0.5 and clock 0.6 start it at
        // 0.1.
        slot.clock = std::max(0.0, slot.clock - delay_);
        slot.started = true;
        Begin();
    }
    while (Slot().clock + kTimeSlack >= duration_) {
        Slot().clock -= duration_;
        // A zero duration ends one loop per call; with endless loops this while would otherwise
        // never exit.
        if (!EndLoop() || duration_ <= 0) return;
    }
    Sample(ProgressAt(Slot().clock, duration_));
}

bool Tween::EndLoop() {
    Finish();
    ++loopsDone_;
    if (onStepComplete_) onStepComplete_();
    // The step callback may have killed the tween, which then must not reach onComplete_.
    if (!IsActive()) return false;
    if (loops_ < 0 || loopsDone_ < loops_) return true;
    Slot().active = false;
    if (auto done = std::exchange(onComplete_, nullptr)) done();
    return false;
}

}  // namespace tween

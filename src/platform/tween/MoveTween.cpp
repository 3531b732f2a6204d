/*
 * Reads the start value when the tween begins, blends towards the target on each sample and writes
 * the exact target at the end.
 */
#include "platform/tween/MoveTween.h"

#include "platform/engine/Node.h"

namespace tween {

MoveTween::MoveTween(engine::Node& target, Property property, engine::Vec3 to, float duration)
    : Tween(target, duration), property_(property), to_(to) {}

void MoveTween::Begin() {
    from_ = Read();
    // Tweens::Advance shows a filled slot by a plain Lerp into SetLocalPosition, so eased, world
    // and height-only moves must stay out of it.
    if (property_ != Property::LocalPosition || !IsLinear()) return;
    TweenSlot& slot = Slot();
    slot.slide = &Target();
    slot.from = from_;
    slot.to = to_;
}

void MoveTween::Sample(float progress) {
    Show(progress);
}

void MoveTween::Finish() {
    Write(to_);
}

engine::Vec3 MoveTween::Read() const {
    return property_ == Property::WorldPosition ? Target().WorldPosition()
                                                : Target().LocalPosition();
}

}  // namespace tween

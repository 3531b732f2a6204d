#include "platform/tween/MoveTween.h"

#include "platform/engine/Node.h"

namespace tween {

MoveTween::MoveTween(engine::Node& target, Property property, engine::Vec3 to, float duration)
    : Tween(target, duration), property_(property), to_(to) {}

void MoveTween::Begin() {
    from_ = Read();
}

void MoveTween::Sample(float progress) {
    Write(engine::Lerp(from_, to_, Eased(progress)));
}

void MoveTween::Finish() {
    Write(to_);
}

engine::Vec3 MoveTween::Read() const {
    return property_ == Property::WorldPosition ? Target().WorldPosition()
                                                : Target().LocalPosition();
}

void MoveTween::Write(engine::Vec3 value) {
    switch (property_) {
        case Property::LocalPosition:
            Target().SetLocalPosition(value);
            break;
        case Property::WorldPosition:
            Target().SetWorldPosition(value);
            break;
        case Property::LocalY: {
            engine::Vec3 p = Target().LocalPosition();
            p.y = value.y;
            Target().SetLocalPosition(p);
            break;
        }
    }
}

}  // namespace tween

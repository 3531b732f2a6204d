#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Node.h"
#include "platform/tween/Tween.h"

namespace tween {

// Moves a node along a straight line to a fixed position, eased.
class MoveTween : public Tween {
public:
    enum class Property {
        LocalPosition,
        WorldPosition,
        LocalY,  // only the local height moves; x and z stay free for others to change
    };

    MoveTween(engine::Node& target, Property property, engine::Vec3 to, float duration);

protected:
    void Begin() override;
    void Sample(float progress) override;
    void Finish() override;

private:
    friend class Tweens;
    // Sample without the virtual call: most tweens of a frame are moves, enemies sliding a cell.
    void Show(float progress) { Write(engine::Lerp(from_, to_, Eased(progress))); }
    engine::Vec3 Read() const;
    void Write(engine::Vec3 value) {
        engine::Node& node = Target();
        if (property_ == Property::LocalPosition) {
            node.SetLocalPosition(value);
        } else if (property_ == Property::LocalY) {
            node.SetLocalPosition({node.LocalPosition().x, value.y, node.LocalPosition().z});
        } else {
            node.SetWorldPosition(value);
        }
    }

    Property property_;
    engine::Vec3 from_{};
    engine::Vec3 to_;
};

}  // namespace tween

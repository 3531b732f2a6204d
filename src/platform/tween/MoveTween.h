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
    // Sample of a move of the local position, inline: most tweens are enemies sliding a cell.
    void SampleLocal(float progress) {
        Target().SetLocalPosition(engine::Lerp(from_, to_, Eased(progress)));
    }
    engine::Vec3 Read() const;
    void Write(engine::Vec3 value);

    Property property_;
    engine::Vec3 from_{};
    engine::Vec3 to_;
};

}  // namespace tween

#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace tween {

// Carries a node's local position through a list of offsets from where it started, in straight
// segments; the ease shapes each segment. Punches and shakes are such paths.
class OffsetPathTween : public Tween {
public:
    struct Waypoint {
        engine::Vec3 offset;
        float weight;  // the segment's share of the duration, relative to the others
    };

    // With snapping, the node only ever sits at whole-unit offsets from its start.
    OffsetPathTween(engine::Node& target, float duration, const std::vector<Waypoint>& path,
                    bool snapping);

protected:
    void Begin() override;
    void Sample(float progress) override;
    void Finish() override;

private:
    void Show(engine::Vec3 offset);

    std::vector<engine::Vec3> offsets_;
    std::vector<float> ends_;  // where each segment ends, as a fraction of the duration
    bool snapping_;
    engine::Vec3 start_{};
};

}  // namespace tween

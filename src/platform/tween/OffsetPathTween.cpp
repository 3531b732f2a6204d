/*
 * Turns waypoint weights into segment end times, then finds the segment that holds the current
 * progress and eases within it. Offsets are added to the position read in Begin.
 */
#include "platform/tween/OffsetPathTween.h"

#include <cmath>

#include "platform/engine/Node.h"

namespace tween {

OffsetPathTween::OffsetPathTween(engine::Node& target, float duration,
                                 const std::vector<Waypoint>& path, bool snapping)
    : Tween(target, duration), snapping_(snapping) {
    float total = 0;
    for (const Waypoint& w : path) total += w.weight;
    float sum = 0;
    for (const Waypoint& w : path) {
        sum += w.weight;
        offsets_.push_back(w.offset);
        // Weights 1, 2, 3 give ends 1/6, 1/2 and 1; progress 1/3 is then halfway through the
        // second segment.
        ends_.push_back(sum / total);
    }
    // Rounding could leave the last sum just under 1, and progress 1 would then match no segment
    // in Sample.
    if (!ends_.empty()) ends_.back() = 1;
}

void OffsetPathTween::Begin() {
    start_ = Target().LocalPosition();
}

void OffsetPathTween::Sample(float progress) {
    float from = 0;
    engine::Vec3 previous{};
    for (size_t i = 0; i < offsets_.size(); ++i) {
        if (progress <= ends_[i]) {
            const float span = ends_[i] - from;
            const float t = span > 0 ? (progress - from) / span : 1;
            Show(engine::Lerp(previous, offsets_[i], Eased(t)));
            return;
        }
        from = ends_[i];
        previous = offsets_[i];
    }
}

void OffsetPathTween::Finish() {
    Show(offsets_.empty() ? engine::Vec3{} : offsets_.back());
}

void OffsetPathTween::Show(engine::Vec3 offset) {
    if (snapping_) offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
    Target().SetLocalPosition(start_ + offset);
}

}  // namespace tween

// A jump, as game tween libraries have it: the node travels the straight line from where it
// started to the end point, and on top of that line it hops up along the local y axis. The
// eased progress e in [0, 1] is cut into `jumps` equal arcs; in arc k the local progress is
// u = e * jumps - k, and the hop adds height * 4 u (1 - u): a parabola that leaves the line at
// u = 0, peaks at the full height at u = 1/2 and lands back on the line at u = 1. (It is the
// out-quad rise and in-quad fall of the usual definition, written as one curve.) The last
// landing is the end point itself, which is put in place exactly.

#include "platform/tween/JumpTween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"

namespace tween {

JumpTween::JumpTween(engine::Node& target, engine::Vec3 to, float height, int jumps, float duration)
    : Tween(target, duration), to_(to), height_(height), jumps_(std::max(1, jumps)) {}

void JumpTween::Begin() {
    from_ = Target().LocalPosition();
}

void JumpTween::Sample(float progress) {
    const float e = Eased(progress);
    const float arcs = e * static_cast<float>(jumps_);
    const float u = arcs - std::floor(arcs);
    engine::Vec3 p = engine::Lerp(from_, to_, e);
    p.y += height_ * 4 * u * (1 - u);
    Target().SetLocalPosition(p);
}

void JumpTween::Finish() {
    Target().SetLocalPosition(to_);
}

}  // namespace tween

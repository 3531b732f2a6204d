#pragma once

namespace tween {

// The easing curves the game uses. Each maps linear progress in [0, 1] to eased progress, with
// 0 mapped to 0 and 1 to 1.
enum class Ease {
    Linear,
    InExpo,     // starts slow and ends fast: 2^(10 (t - 1)), and exactly 0 at the start
    OutBounce,  // falls and bounces three times, each bounce lower, before it settles at 1
};

float Evaluate(Ease ease, float t);

}  // namespace tween

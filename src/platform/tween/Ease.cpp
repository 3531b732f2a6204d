#include "platform/tween/Ease.h"

#include <cmath>

namespace tween {
namespace {

// Robert Penner's bounce: four parabolas of falling height, the first one reaching 1 at
// t = 1 / 2.75 and each later one touching 1 again where it ends.
float OutBounce(float t) {
    constexpr float kGravity = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1 / kSpan) return kGravity * t * t;
    if (t < 2 / kSpan) {
        t -= 1.5f / kSpan;
        return kGravity * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kGravity * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kGravity * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::InExpo:
            return t <= 0 ? 0 : std::exp2(10 * (t - 1));
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::Linear:
            break;
    }
    return t;
}

}  // namespace tween

// Punch and shake, as game tween libraries define them, are both a run of n straight swings
// through offsets from the start position, n = max(2, floor(vibrato * duration)); the n-th
// swing always returns to the start.
//
// Punch: the first swing goes out to the punch vector itself. Swing i (counting from 0) goes
// to punch * (1 - i / n) when i is even and to the other side, -punch * elasticity * (1 - i / n),
// when i is odd, so each swing is a step of 1/n smaller than the one before and an elasticity
// of 0 only ever pulls back to the start. Swing i lasts in proportion to i + 1: the node snaps
// out fast and settles slowly.
//
// Shake: the swings point along a direction angle a in the x-y plane, drawn at random from
// [0, 360) degrees for the first swing and turned by 180 degrees plus a random amount in
// [-randomness, randomness] for each next one, and each swing is also tilted out of the plane
// by a random angle b in [-randomness, randomness] about the y axis. Swing i goes to
// (cos a cos b, sin a, cos a sin b) scaled axis by axis by the strength, so no axis ever
// leaves its strength. Without fade-out all swings are equally long in time and in reach; with
// it, swing i reaches only (1 - i / n) of the strength and lasts in proportion to i + 1, so
// the shake slows as it dies down.

#include "platform/tween/Vibrations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tween {
namespace {

using Path = std::vector<OffsetPathTween::Waypoint>;

int SwingCount(float duration, int vibrato) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Swing i of n reaches this share of the full amplitude.
float Decay(int i, int n) {
    return 1 - static_cast<float>(i) / static_cast<float>(n);
}

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

}  // namespace

Path PunchPath(engine::Vec3 punch, float duration, int vibrato, float elasticity) {
    const int n = SwingCount(duration, vibrato);
    const float back = -std::clamp(elasticity, 0.0f, 1.0f);
    Path path;
    for (int i = 0; i < n - 1; ++i) {
        const float side = i % 2 == 0 ? 1 : back;
        path.push_back({punch * (side * Decay(i, n)), static_cast<float>(i + 1)});
    }
    path.push_back({{}, static_cast<float>(n)});
    return path;
}

Path ShakePath(engine::Rng& random, float duration, engine::Vec3 strength, int vibrato,
               float randomness, bool fadeOut) {
    const int n = SwingCount(duration, vibrato);
    auto weight = [&](int i) { return fadeOut ? static_cast<float>(i + 1) : 1.0f; };
    float angle = random.Range(0, 360);
    Path path;
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0) angle += 180 + random.Range(-randomness, randomness);
        const float tilt = Radians(random.Range(-randomness, randomness));
        const float a = Radians(angle);
        const engine::Vec3 direction{std::cos(a) * std::cos(tilt), std::sin(a),
                                     std::cos(a) * std::sin(tilt)};
        const float reach = fadeOut ? Decay(i, n) : 1;
        path.push_back({direction.Scaled(strength) * reach, weight(i)});
    }
    path.push_back({{}, weight(n - 1)});
    return path;
}

}  // namespace tween

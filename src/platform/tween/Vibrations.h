#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/tween/OffsetPathTween.h"

namespace tween {

// The paths of a punch and of a shake, as offsets from the start position; both end at the
// start. A vibrato is the number of swings per second, at least two per tween.
std::vector<OffsetPathTween::Waypoint> PunchPath(engine::Vec3 punch, float duration, int vibrato,
                                                 float elasticity);
// Randomness is in degrees: how far each swing may turn away from the exact opposite of the
// one before (0 makes every swing the reverse of the last).
std::vector<OffsetPathTween::Waypoint> ShakePath(engine::Rng& random, float duration,
                                                 engine::Vec3 strength, int vibrato,
                                                 float randomness, bool fadeOut);

}  // namespace tween

#pragma once

#include <cstdint>

#include "core/Config.h"
#include "platform/engine/Math.h"

namespace Game {

// Grid to world: one cell is one world unit, the centre cell sits at the origin and rows grow
// down the screen.
class Util {
public:
    Util() = default;

    static constexpr int32_t center_x = Config::MAX_I / 2;
    static constexpr int32_t center_y = Config::MAX_J / 2;

    // z keeps the layers apart: 0 for what rests on the floor, -2 for the hero, and so on.
    static engine::Vec3 ToRealPos(int32_t i, int32_t j, float z);
};

}  // namespace Game

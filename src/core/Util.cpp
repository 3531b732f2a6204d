#include "core/Util.h"

namespace Game {

engine::Vec3 Util::ToRealPos(int32_t i, int32_t j, float z) {
    // Subtract in integers first so a cell lands exactly on a whole world unit.
    return {static_cast<float>(i - center_x), static_cast<float>(center_y - j), z};
}

}  // namespace Game

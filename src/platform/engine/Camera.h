#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// Maps world units to the screen: the view is centred on the node's world position and shows
// halfHeight world units above and below the centre. One grid cell is one world unit.
class Camera : public Component {
public:
    float halfHeight = 6.5f;
    Color background{0.05f, 0.05f, 0.08f, 1};
};

}  // namespace engine

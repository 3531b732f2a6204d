#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// Draws a sprite of the scene's art at its node's world position. Depth is the node's world z:
// a smaller z is drawn in front.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = Color::White();
    bool flipX = false;
};

}  // namespace engine

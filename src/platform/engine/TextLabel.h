#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// Text drawn in the world at its node's position (an enemy's number, a shop's price).
class TextLabel : public Component {
public:
    std::string text;
    Color color = Color::White();
    float size = 0.5f;  // letter height in world units
};

}  // namespace engine

#pragma once

#include "platform/engine/Component.h"

namespace Game {

// A thrown coin on its way; it destroys itself when it lands.
class Bullet : public engine::Component {
public:
    void ShotTo(int i, int j);
};

}  // namespace Game

#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace Game {

// The run's score as it stands, in the HUD: the same count the game over shows, written
// again only when it changes.
class LiveScore : public engine::Component {
public:
    engine::Text* label = nullptr;

    void Update() override;

private:
    int32_t shown_ = -1;
};

}  // namespace Game

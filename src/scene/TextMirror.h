#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace Game {

// Shows another label's text, so one value can stand on two screens (the high score on the
// start screen and on the game-over screen) while the game keeps a single label.
class TextMirror : public engine::Component {
public:
    const engine::Text* source = nullptr;

    void LateUpdate() override {
        if (auto* own = GetNode().GetComponent<engine::Text>(); own && source)
            own->text = source->text;
    }
};

}  // namespace Game

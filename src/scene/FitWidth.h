#pragma once

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/RectTransform.h"

namespace Game {

// Keeps a UI element that grows with the game (the purse widens with every purse upgrade)
// within a width on screen: it is drawn at its full scale while it fits, smaller after that.
// Between two changes of the element's width it sleeps: whatever resizes it wakes this.
class FitWidth : public engine::Component {
public:
    float fullScale = 1;
    float maxWidth = 0;  // canvas units

    void LateUpdate() override {
        Sleep();
        if (!rect_) rect_ = GetNode().GetComponent<engine::RectTransform>();
        if (!rect_ || rect_->SizeDelta().x <= 0) return;
        const float s = std::min(fullScale, maxWidth / rect_->SizeDelta().x);
        GetNode().SetLocalScale({s, s, 1});
    }

private:
    const engine::RectTransform* rect_ = nullptr;  // of its own node, found once
};

}  // namespace Game

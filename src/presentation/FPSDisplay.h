#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"

namespace Game {

// A frame-time overlay in the top-left corner. The engine has no immediate-mode UI, so this
// keeps the smoothed frame time and says what to draw where; a renderer draws it while shown.
class FPSDisplay : public engine::Component {
public:
    float deltaTime = 0;
    // Hidden until the player asks for it with F3.
    bool shown = false;

    void Update() override;

    // "12.3 ms (81 fps)".
    std::string Text() const;
    // The label's rectangle on a W × H pixel screen, y down from the top-left corner.
    static engine::Rect LabelRect(int screenWidth, int screenHeight);
    static int FontSize(int screenHeight);
};

}  // namespace Game

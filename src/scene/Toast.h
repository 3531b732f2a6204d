#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace Game {

// A short note that shows for a moment and goes by itself ("已存档" after saving).
class Toast : public engine::Component {
public:
    float seconds = 1.5f;
    engine::Text* label = nullptr;  // on a child, so that hiding it leaves the toast running

    void Show(const std::string& text);
    void Update() override;

private:
    double until_ = 0;
};

}  // namespace Game

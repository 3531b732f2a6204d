#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// A clickable UI element. A click is a pointer down followed by a pointer up on the element
// while it is interactive; leaving the element in between cancels it.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    bool IsPressed() const { return pressed_; }
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    // Runs the click listeners as a completed click would (if interactive and shown).
    void Press();

    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerExit() override;

private:
    bool pressed_ = false;
};

}  // namespace engine

#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// An on/off UI switch; clicking it flips the value and tells the listeners.
class Toggle : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void(bool)>> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);  // tells the listeners when the value changes
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    void OnPointerDown() override { pressed_ = true; }
    void OnPointerUp() override;
    void OnPointerExit() override { pressed_ = false; }

private:
    bool isOn_ = true;
    bool pressed_ = false;
};

}  // namespace engine

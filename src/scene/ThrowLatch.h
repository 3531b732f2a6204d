#pragma once

#include "core/NotificationCenter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Image.h"
#include "platform/engine/Math.h"

namespace Game {

// The coin button for a single pointer: a short click on it (no arrow pressed meanwhile)
// keeps the throw armed, so the next arrow click throws, as holding it and tapping an arrow
// does; a second click lets it go. The button looks pressed whenever a throw is armed, by
// the keyboard, a hold or a click.
class ThrowLatch : public engine::Component {
public:
    static constexpr float kClickSeconds = 0.3f;  // a press this short is a click
    engine::Color raised, pressed;

    void Awake() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void LateUpdate() override;

    bool Latched() const { return latched_; }

private:
    void Thrown(const Notification& n);

    bool latched_ = false;
    bool wasLatched_ = false;
    bool threwMeanwhile_ = false;
    double downAt_ = 0;
    engine::Image* look_ = nullptr;  // of its own node, found once
    Subscriptions subscriptions_;
};

}  // namespace Game

#pragma once

#include "core/Config.h"
#include "platform/engine/Component.h"

namespace Game {

struct HeroState;

// One on-screen control. Its node's name chooses what it does: "ButtonUp", "ButtonDown",
// "ButtonLeft" and "ButtonRight" walk (repeating while held) or throw while the attack button
// is held; "ButtonAttack" arms the throw while held.
class ButtonDown : public engine::Component {
public:
    float longtime = 0.5f;
    float intervaltime = 0.15f;
    float time = 0;
    bool onDownOnce = false;
    bool onDown = false;

    void Update() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerExit() override;

private:
    void Request(bool isAttack) const;
    bool IsAttackButton() const;
    static HeroState& Hero();
};

}  // namespace Game

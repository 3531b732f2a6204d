#include "core/ButtonDown.h"

#include "core/GameMain.h"
#include "core/HeroState.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Game {

void ButtonDown::OnPointerDown() {
    if (IsAttackButton()) {
        Hero().readyAttack = true;
        return;
    }
    // An armed throw fires once; holding the direction does not repeat it.
    if (Hero().readyAttack) {
        Request(true);
        return;
    }
    Request(false);
    time = 0;
    onDownOnce = true;
    onDown = true;
    WakeUp();
}

void ButtonDown::OnPointerUp() {
    if (IsAttackButton()) {
        Hero().readyAttack = false;
    } else {
        onDown = false;
    }
}

// Sliding off a control counts as letting go of it.
void ButtonDown::OnPointerExit() {
    OnPointerUp();
}

void ButtonDown::Update() {
    // Only a held arrow repeats: until the next press the frame can pass this control by.
    if (!onDown) {
        Sleep();
        return;
    }
    time += GetScene().GetTime().deltaTime;
    const float wait = onDownOnce ? longtime : intervaltime;
    if (time < wait) return;
    time = 0;
    onDownOnce = false;
    Request(false);
}

void ButtonDown::Request(bool isAttack) const {
    GameMain& game = *GameMain::GetGameMain();
    const std::string& name = GetNode().Name();
    if (name == "ButtonUp") {
        game.ButtonUp(isAttack);
    } else if (name == "ButtonDown") {
        game.ButtonDown(isAttack);
    } else if (name == "ButtonLeft") {
        game.ButtonLeft(isAttack);
    } else if (name == "ButtonRight") {
        game.ButtonRight(isAttack);
    }
}

HeroState& ButtonDown::Hero() {
    return *GameMain::GetGameMain()->hero;
}

bool ButtonDown::IsAttackButton() const {
    return GetNode().Name() == "ButtonAttack";
}

}  // namespace Game

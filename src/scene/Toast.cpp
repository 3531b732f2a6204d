/*
 * Show puts the text up, sets a deadline in unscaled time and wakes the component; Update hides
 * the label once that has passed and sleeps again, and a second Show simply moves the deadline.
 */
#include "scene/Toast.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Game {

void Toast::Show(const std::string& text) {
    if (!label) return;
    label->text = text;
    label->GetNode().SetActive(true);
    until_ = GetScene().GetTime().unscaledTime + seconds;
    WakeUp();
}

// Between two notes the frame passes the toast by.
void Toast::Update() {
    engine::Node* note = label ? &label->GetNode() : nullptr;
    if (!note || !note->ActiveSelf()) {
        Sleep();
        return;
    }
    if (GetScene().GetTime().unscaledTime < until_) return;
    note->SetActive(false);
    Sleep();
}

}  // namespace Game

#include "scene/Toast.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Game {

void Toast::Show(const std::string& text) {
    if (!label) return;
    label->text = text;
    label->GetNode().SetActive(true);
    until_ = GetScene().GetTime().unscaledTime + seconds;
}

void Toast::Update() {
    if (label && label->GetNode().ActiveSelf() && GetScene().GetTime().unscaledTime >= until_)
        label->GetNode().SetActive(false);
}

}  // namespace Game

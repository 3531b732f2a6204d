#include "scene/WhyDisabled.h"

#include "platform/engine/Button.h"
#include "platform/engine/Node.h"

namespace Game {

void WhyDisabled::OnPointerUp() {
    const auto* button = GetNode().GetComponent<engine::Button>();
    if (toast && button && !button->interactable) toast->Show(why);
}

}  // namespace Game

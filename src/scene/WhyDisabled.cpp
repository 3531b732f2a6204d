/*
 * Answers a tap with the reason text only while the node's button is not interactable; with an
 * enabled button, no button or a null toast, nothing is shown.
 */
#include "scene/WhyDisabled.h"

#include <string>

#include "platform/engine/Button.h"
#include "platform/engine/Node.h"

namespace Game {

void WhyDisabled::OnPointerUp() {
    const auto* button = GetNode().GetComponent<engine::Button>();
    if (toast && button && !button->interactable) toast->Show(std::string(Texts::Get(why)));
}

}  // namespace Game

/*
 * Keeps a function that picks a text out of a language table, and calls it on the current table
 * whenever the text is refreshed. Set shows the new text at once, while the constructors only
 * store the source, so a Refresh must follow.
 */
#include "scene/LocalText.h"

#include <string>
#include <utility>

#include "platform/engine/InputField.h"
#include "platform/engine/Node.h"
#include "platform/engine/Text.h"

namespace Game {

LocalText::Source LocalText::From(Txt text) {
    return [text](const TextTable& t) { return t.ui[static_cast<size_t>(text)]; };
}

void LocalText::Set(Txt text) {
    source_ = From(text);
    Refresh();
}

void LocalText::Set(Source source) {
    source_ = std::move(source);
    Refresh();
}

void LocalText::Refresh() {
    const std::string text(source_(Texts::Table()));
    if (auto* label = GetNode().GetComponent<engine::Text>()) label->text = text;
    if (auto* field = GetNode().GetComponent<engine::InputField>()) field->placeholder = text;
}

void RefreshTexts(engine::Scene& scene) {
    for (LocalText* text : scene.Root().GetComponentsInChildren<LocalText>()) text->Refresh();
}

}  // namespace Game

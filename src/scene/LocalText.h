#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "core/Texts.h"
#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"

namespace Game {

// A label, or the hint of a text field, that says one of the game's texts in the language
// the player reads, and says it again when the language changes.
class LocalText : public engine::Component {
public:
    // Where in a language's table the text stands.
    using Source = std::function<std::string_view(const TextTable&)>;

    explicit LocalText(Txt text) : source_(From(text)) {}
    explicit LocalText(Source source) : source_(std::move(source)) {}

    // Says another text from now on.
    void Set(Txt text);
    void Set(Source source);
    void Refresh();

private:
    static Source From(Txt text);

    Source source_;
};

// Every label of the scene says its text again, in the language now chosen.
void RefreshTexts(engine::Scene& scene);

}  // namespace Game

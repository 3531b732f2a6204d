/*
 * Puts the player's own key names into the how-to-play texts. NameBoundKeys formats one text per
 * language from the bindings, then gives each matching LocalText in the scene a callback that
 * picks between the two by the text table it is handed. Without rebound keys it changes nothing.
 */
#include "KeysHelp.h"

#include <array>
#include <memory>
#include <string>

#include "core/Texts.h"
#include "platform/engine/Node.h"
#include "scene/LocalText.h"

namespace desktop {
namespace {

using Game::Language;
using Game::Texts;
using Game::Txt;
using platform::sdl::KeyBindings;

// An action's keys as the page names them: "Up/W"; a dash when the player left it none.
std::string Names(const KeyBindings& keys, std::string_view action) {
    std::string out;
    for (const KeyBindings::Action& a : keys.Actions()) {
        if (action != a.name) continue;
        for (SDL_Keycode k : a.keys)
            out += (out.empty() ? "" : "/") + std::string(SDL_GetKeyName(k));
    }
    return out.empty() ? "—" : out;
}

std::string Controls(const KeyBindings& keys, Language language) {
    // With two keys on each direction this gives "Up/W Down/S Left/A Right/D", which goes to the
    // pattern as a single argument.
    const std::string walk = Names(keys, "up") + " " + Names(keys, "down") + " " +
                             Names(keys, "left") + " " + Names(keys, "right");
    const std::string_view pattern = Texts::Of(language).ui[static_cast<size_t>(Txt::ControlsKeys)];
    return Texts::Format(
        pattern, {walk, Names(keys, "throw"), Names(keys, "back"), Names(keys, "minimap"),
                  Names(keys, "fullscreen"), Names(keys, "frameTimes"), Names(keys, "screenshot"),
                  Names(keys, "press")});
}

}  // namespace

void NameBoundKeys(engine::Scene& scene, const KeyBindings& keys) {
    if (!keys.Rebound()) return;
    // The bindings hold for the whole launch: both languages' texts are made once.
    auto texts = std::make_shared<const std::array<std::string, 2>>(std::array<std::string, 2>{
        Controls(keys, Language::Chinese), Controls(keys, Language::English)});
    for (Game::LocalText* text : scene.Root().GetComponentsInChildren<Game::LocalText>()) {
        if (text->GetNode().Name() != "controls") continue;
        // The callback holds the shared pointer by value, so the strings its view points into live
        // as long as it does. The table is told by its address: English takes index 1, anything
        // else index 0, matching the array's order above.
        text->Set([texts](const Game::TextTable& table) -> std::string_view {
            return (*texts)[&table == &Texts::Of(Language::English) ? 1 : 0];
        });
    }
}

}  // namespace desktop

/*
 * Holds the table through which a key of the keyboard is translated into one of the game's keys,
 * and lets it be changed by name. The constructor fills in the defaults; Bind checks a whole
 * request before it touches the table, so a refused one changes nothing. Lookups rely on no key
 * standing under two actions, which the defaults respect and Bind preserves.
 */
#include "platform/sdl/KeyMap.h"

#include <algorithm>

namespace platform::sdl {

KeyBindings::KeyBindings() {
    using engine::KeyCode;
    actions_ = {
        {"up", KeyCode::UpArrow, "walk or throw up; the focus up", {SDLK_UP, SDLK_w}},
        {"down", KeyCode::DownArrow, "walk or throw down; the focus down", {SDLK_DOWN, SDLK_s}},
        {"left", KeyCode::LeftArrow, "walk or throw left; the focus back", {SDLK_LEFT, SDLK_a}},
        {"right", KeyCode::RightArrow, "walk or throw right; the focus on", {SDLK_RIGHT, SDLK_d}},
        {"throw", KeyCode::Space, "held with a direction: throw; presses the focus", {SDLK_SPACE}},
        {"press", KeyCode::Return, "presses the focused button", {SDLK_RETURN, SDLK_KP_ENTER}},
        {"back", KeyCode::Escape, "pause menu; closes a tip, a page or a question", {SDLK_ESCAPE}},
        {"minimap", KeyCode::M, "the minimap", {SDLK_m}},
        {"screenshot", KeyCode::R, "a screenshot in the data folder", {SDLK_r}},
        {"pageUp", KeyCode::PageUp, "the leaderboard a page up", {SDLK_PAGEUP}},
        {"pageDown", KeyCode::PageDown, "the leaderboard a page down", {SDLK_PAGEDOWN}},
        {"frameTimes", KeyCode::F3, "the frame-time overlay", {SDLK_F3}},
        {"fullscreen", KeyCode::F11, "full screen", {SDLK_F11}},
    };
}

std::optional<engine::KeyCode> KeyBindings::EngineKey(SDL_Keycode key) const {
    for (const Action& a : actions_)
        if (std::find(a.keys.begin(), a.keys.end(), key) != a.keys.end()) return a.code;
    return std::nullopt;
}

// Compares by position, which works because Bind replaces key lists but never adds, removes or
// reorders actions. The order of keys counts too: "up" bound to W, Up differs from the default Up,
// W.
bool KeyBindings::Rebound() const {
    const KeyBindings defaults;
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].keys != defaults.actions_[i].keys) return true;
    return false;
}

KeyBindings::Action* KeyBindings::Find(const std::string& name) {
    for (Action& a : actions_)
        if (name == a.name) return &a;
    return nullptr;
}

// An empty result means the keys were bound.
std::string KeyBindings::Bind(const std::string& action, const std::vector<std::string>& keyNames) {
    Action* target = Find(action);
    if (!target) {
        std::string known;
        for (const Action& a : actions_) known += std::string(known.empty() ? "" : ", ") + a.name;
        return "no action of that name (the actions: " + known + ")";
    }
    if (keyNames.empty()) return "no key named, its keys are kept";
    std::vector<SDL_Keycode> keys;
    for (const std::string& name : keyNames) {
        const std::optional<SDL_Keycode> key = Key(name);
        if (!key) return "no key is called \"" + name + "\", its keys are kept";
        // A key named twice, as in "w" and "W", is kept once.
        if (std::find(keys.begin(), keys.end(), *key) == keys.end()) keys.push_back(*key);
    }
    // The target loses these keys too, but its list is replaced right after. Another action may
    // end up with no key at all: binding "throw" to M leaves "minimap" empty.
    for (Action& a : actions_)
        std::erase_if(a.keys, [&](SDL_Keycode k) {
            return std::find(keys.begin(), keys.end(), k) != keys.end();
        });
    target->keys = keys;
    return {};
}

std::optional<SDL_Keycode> KeyBindings::Key(const std::string& name) {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    return key == SDLK_UNKNOWN ? std::nullopt : std::optional<SDL_Keycode>(key);
}

std::string KeyBindings::Names(const std::vector<SDL_Keycode>& keys) {
    std::string out;
    for (SDL_Keycode k : keys) out += std::string(out.empty() ? "" : ", ") + SDL_GetKeyName(k);
    return out;
}

}  // namespace platform::sdl

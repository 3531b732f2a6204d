#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Input.h"

namespace platform::sdl {

// Which keys of the keyboard play which of the game's keys. Every action has a name (the one
// the settings file uses), the game's key it plays and its keys of the keyboard; a keyboard
// key plays at most one action.
class KeyBindings {
public:
    struct Action {
        const char* name;
        engine::KeyCode code;
        const char* does;  // for the help
        std::vector<SDL_Keycode> keys;
    };

    // The keys the game comes with: the arrows and WASD walk, the space bar throws, and so on.
    KeyBindings();

    std::optional<engine::KeyCode> EngineKey(SDL_Keycode key) const;
    const std::vector<Action>& Actions() const { return actions_; }
    // Whether any action has other keys than the ones it comes with.
    bool Rebound() const;

    // Gives the action the keys named (SDL's key names, in any case: "Up", "w", "Left Shift",
    // "Keypad 8"); any other action that had one of them loses it. Returns what is wrong, the
    // action keeping its keys: an unknown action, no key named, or a key no keyboard has.
    std::string Bind(const std::string& action, const std::vector<std::string>& keyNames);
    // The key of a name, if a keyboard has one.
    static std::optional<SDL_Keycode> Key(const std::string& name);

    // The keys of an action as a player reads them: "Up, W".
    static std::string Names(const std::vector<SDL_Keycode>& keys);

private:
    Action* Find(const std::string& name);

    std::vector<Action> actions_;
};

}  // namespace platform::sdl

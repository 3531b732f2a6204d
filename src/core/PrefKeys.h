#pragma once

#include <string>

namespace Game {

// Every key the game keeps in the preference store, so that writer and reader cannot drift.
class PrefKeys {
public:
    static constexpr const char* highScore = "highScore";
    // 1 for the left-hand control layout, 0 for the right-hand one.
    static constexpr const char* leftContrl = "leftContrl";
    // The save file's digest; empty once the save has been continued.
    static constexpr const char* saveKey = "saveKey";
    // What a missing "saveKey" reads as: no digest has this form, so no file passes.
    static constexpr const char* saveKeyDefault = "default";
    static constexpr const char* teach = "teach";

    // The key that marks the tip with this HELP_TYPE value as confirmed ("teach3").
    static std::string TeachKey(int index) { return teach + std::to_string(index); }
};

}  // namespace Game

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Texts.h"
#include "platform/backend/BackendConfig.h"

namespace Game {

// What identifies a build and a run to its surroundings; supplied by settings, never literals
// in the game code.
struct Settings {
    std::optional<uint64_t> seed;          // both gameplay streams; from the clock when absent
    std::string dataFolder;                // per-application data folder, without trailing slash
    std::string saveSalt = "dUnGe0n-S4l";  // mixed into the save file's digest
    // The cloud back-end: this build's application id and key, and the server's address (none:
    // the game plays offline).
    platform::BackendConfig backend{"Dg7cQ2mX9pL4vR8tK3wN6yB1-dungeons", "hT5jW8qZ2cV6bN9mK4xR7fL3",
                                    ""};
    // The password of the account the game signs up; empty (the default) lets the back-end
    // client give each install a random one of its own, so that nobody who knows a player's
    // name can sign in as them.
    std::string signUpPassword;
    // The advertising account: an application id per platform (a lowercase letter and 13
    // lowercase hex digits) and one key (32 lowercase hex digits).
    std::string adAppIdAndroid = "a5f0c1d2e3b4a6";
    std::string adAppIdIos = "b6e1d2c3f4a5b7";
    std::string adAppKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    // The language of the screens; the player can change it on the start screen.
    Language language = Language::Chinese;
};

}  // namespace Game

#pragma once

#include "core/Settings.h"

namespace platform {
class AdService;
class AudioMiddleware;
class BackendClient;
class Clock;
class FileStore;
class GameService;
class Preferences;
}  // namespace platform

namespace Game {

// The outside world as the game sees it: one implementation of each platform interface.
// The desktop game, the CLI and the tests each hand their own set to the scene.
struct Services {
    platform::Preferences& prefs;
    platform::FileStore& files;
    platform::Clock& clock;
    platform::AudioMiddleware& audio;
    platform::BackendClient& backend;
    platform::GameService& gameService;
    platform::AdService& ads;
    Settings settings;

    // The set the current scene was built with (BuildScene sets it; it is cleared when that
    // scene's game goes).
    static Services& Current();
    static bool HasCurrent();
    static void SetCurrent(Services* services);
};

}  // namespace Game

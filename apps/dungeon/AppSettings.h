#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Services.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Window.h"

namespace desktop {

// Everything the desktop game can be told at launch.
struct AppSettings {
    Game::Settings game;  // seed, data folder, save salt, the outside services' identities
    // Rewarded-video placements (two per platform), when the build's settings give them.
    std::optional<std::array<std::string, 2>> adPlacementsAndroid;
    std::optional<std::array<std::string, 2>> adPlacementsIos;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string font;  // a font file; empty: a Chinese font found through fontconfig
    float keyInterval = 0.35f;
    platform::sdl::KeyBindings keyBindings;
    // Scripted mode: plays `keys` and ends after `frames` frames, keeping the last as a PNG.
    std::string keys;
    int frames = 0;
    std::string screenshot;
    // How the script answers the offer to continue a saved run: 0 leaves it on screen,
    // 1 continues, -1 starts a new run.
    int saveOffer = 0;
    // Not empty: the data folder cannot be made; the game plays without saving and says so.
    std::string dataFolderProblem;

    // Replay mode: plays the run record in `replay`, `replaySpeed` times as fast as it was
    // played; with a screenshot it keeps the last frame there and quits at the end.
    std::string replay;
    double replaySpeed = 1;

    bool Scripted() const { return frames > 0; }
};

struct SettingsOutcome {
    AppSettings settings;
    bool help = false;
    std::string error;  // not empty: the command line cannot be used
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The settings from, weakest first: "settings.json" in the data folder, the environment
// (DUNGEON_SEED, DUNGEON_DATA_DIR, ...), the command line. A bad value in the file or the
// environment is logged and skipped; a bad command line is an error.
SettingsOutcome LoadSettings(const std::vector<std::string>& args, const EnvLookup& env);
// Keeps the language the player chose in settings.json in the data folder, so the next launch
// starts in it; the file's other settings stay as they are. False when it cannot be written.
bool RememberLanguage(const std::string& dataFolder, Game::Language language);
// The window the settings ask for, paced at `frameRate` frames a second.
platform::sdl::Window::Options WindowOptions(const AppSettings& settings, int frameRate);
// The environment of this process.
std::optional<std::string> ProcessEnv(const std::string& name);
// What `dungeon --help` prints.
std::string SettingsHelp();

}  // namespace desktop

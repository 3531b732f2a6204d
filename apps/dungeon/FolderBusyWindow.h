#pragma once

#include <string>
#include <vector>

#include "AppSettings.h"
#include "platform/engine/Scene.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/Window.h"

namespace desktop {

// What the window says when another game holds the data folder, in the player's language.
std::vector<std::string> FolderBusyLines(Game::Language language, const std::string& folder);

// The window a second game on a data folder opens instead of the game: it tells the player
// that another game holds the folder and closes at any key, click or touch, having written
// nothing there. In scripted mode it shows one frame, keeps it as the screenshot and closes.
class FolderBusyWindow {
public:
    // Throws std::runtime_error when no window can be opened.
    explicit FolderBusyWindow(const AppSettings& settings);

    // 2 once the player closed it.
    int Run();

private:
    void Draw();

    AppSettings settings_;
    platform::sdl::SdlRuntime runtime_;
    platform::sdl::Window window_;
    platform::sdl::SceneRenderer renderer_;
    engine::Scene blank_;  // the game's world is not built: the message stands on black
};

}  // namespace desktop

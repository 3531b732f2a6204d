#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AppSettings.h"
#include "persist/RunRecord.h"
#include "platform/sdl/FixedStep.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/Window.h"
#include "scene/HeadlessGame.h"
#include "scene/RunReplay.h"

namespace desktop {

// A run record played again in the window, `speed` times as fast as it was played: the
// player watches, the keyboard only quits (Escape) or pauses (Space). The game runs on its
// own headless services in a throw-away data folder, so the player's save and preferences
// are never touched.
class ReplayWindow {
public:
    // Throws std::runtime_error when no window can be opened.
    ReplayWindow(const AppSettings& settings, Game::RunRecord record);
    ~ReplayWindow();
    ReplayWindow(const ReplayWindow&) = delete;
    ReplayWindow& operator=(const ReplayWindow&) = delete;

    // Runs until the window is closed (or, with a screenshot to keep, until the end): 0 when the
    // replay arrived at the recorded end or was closed before it, 1 when it went astray (the
    // reason is printed), 2 when the screenshot could not be kept.
    int Run();

private:
    void HandleEvents();
    void Report();

    double speed_;
    std::string screenshot_;
    platform::sdl::SdlRuntime runtime_;
    platform::sdl::Window window_;
    platform::sdl::SceneRenderer renderer_;
    std::filesystem::path folder_;
    std::unique_ptr<Game::HeadlessGame> game_;
    std::optional<Game::RunReplay> replay_;
    platform::sdl::FixedStep step_;
    platform::sdl::FrameLimiter limiter_;
    bool running_ = true;
    bool paused_ = false;
    bool reported_ = false;
    int status_ = 0;
};

}  // namespace desktop

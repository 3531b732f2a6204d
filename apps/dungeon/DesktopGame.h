#pragma once

#include <SDL.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "PauseMenu.h"
#include "ScriptedRun.h"
#include "core/Services.h"
#include "platform/ads/HouseAds.h"
#include "platform/backend/BackendClient.h"
#include "platform/clock/SystemClock.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/gameservice/GameService.h"
#include "platform/sdl/FixedStep.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/PointerRouter.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/Window.h"
#include "platform/storage/DiskFileStore.h"
#include "platform/storage/JsonFilePreferences.h"

namespace Game {
class FPSDisplay;
class KeyFocus;
}  // namespace Game

namespace desktop {

// The desktop game: the window, the desktop services, the scene every front-end shares, and
// the frame loop that feeds it keys, mouse and touches, draws it and paces it.
class DesktopGame {
public:
    // Throws std::runtime_error when no window can be opened.
    explicit DesktopGame(const AppSettings& settings);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // Runs until the window is closed, the menu quits or a scripted run ends: the exit status.
    int Run();

private:
    using Clock = std::chrono::steady_clock;
    void Frame(float dt);
    bool Calm() const;
    bool DrawDue(Clock::time_point now, bool stepped) const;
    void WaitForNextFrame();
    void Draw(Clock::time_point now);
    void HandleEvents();
    void HandleEvent(const SDL_Event& e);
    void HandleKey(const SDL_KeyboardEvent& key, bool down);
    void HandlePointer(const SDL_Event& e);
    void SetPaused(bool paused);
    void ReleaseKeys(engine::Scene& scene);
    engine::Scene& KeyScene();
    void UpdatePointScale();
    engine::Scene& PointerScene();
    SDL_FPoint TouchPixels(float x, float y) const;
    bool StatsShown() const;
    void RefreshStats();

    AppSettings settings_;
    platform::sdl::SdlRuntime runtime_;
    platform::sdl::Window window_;
    platform::sdl::SceneRenderer renderer_;
    platform::sdl::SdlAudio audio_;
    platform::JsonFilePreferences prefs_;
    platform::DiskFileStore files_;
    platform::SystemClock clock_;
    std::unique_ptr<platform::BackendClient> backend_;
    platform::NoGameService gameService_;
    platform::HouseAds ads_;
    std::unique_ptr<Game::Services> services_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<PauseMenu> menu_;
    std::optional<ScriptedRun> script_;
    platform::sdl::PointerRouter pointer_;
    platform::sdl::FixedStep step_;
    platform::sdl::FrameLimiter limiter_;
    platform::sdl::FrameStats stats_;
    std::map<SDL_Keycode, engine::KeyCode> held_;  // the keyboard's keys down, and what they play
    Clock::time_point lastDraw_;
    int64_t frames_ = 0;
    bool running_ = true;
    std::vector<std::string> statsLines_;
    std::vector<std::string> notice_;         // why nothing is saved, over the game all the time
    const Game::FPSDisplay* fps_ = nullptr;   // the game's frame-time display
    const engine::Node* rankList_ = nullptr;  // the leaderboard list, which takes Escape
    const Game::KeyFocus* focus_ = nullptr;   // the screens' keyboard focus
    bool redraw_ = true;
    bool still_ = false;         // the last picture built was the one on screen already
    bool inputPending_ = false;  // the player acted since the last picture
    int exitStatus_ = 0;
};

}  // namespace desktop

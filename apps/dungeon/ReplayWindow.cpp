/*
 * Drives a recorded run through a headless game and shows it at the speed asked for. Each pass of
 * Run reads the events, turns the real time since the last pass into fixed steps, feeds these to
 * the replay and draws the game's scene. HandleEvents steers that loop through running_ and
 * paused_. Once the replay is over its last picture stays up until the player quits, unless a
 * screenshot is wanted, which ends the loop.
 */
#include "ReplayWindow.h"

#include <unistd.h>

#include <chrono>
#include <iostream>

#include "platform/engine/Log.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/Screenshot.h"
#include "scene/art/Art.h"

namespace desktop {
namespace {

// At speed 1 a frame of 1/60 s holds two of these steps.
constexpr double kStep = 1.0 / 120;
constexpr int kMaxStepsPerFrame = 8;
constexpr int kFrameRate = 60;

platform::sdl::Window::Options ReplayWindowOptions(const AppSettings& s) {
    platform::sdl::Window::Options o = WindowOptions(s, kFrameRate);
    o.title = "Coin Dungeon (replay)";
    return o;
}

std::filesystem::path ThrowAwayFolder() {
    auto folder =
        std::filesystem::temp_directory_path() / ("dungeon-replay-" + std::to_string(::getpid()));
    // Process ids are used again, so a folder left by an earlier process could otherwise bring its
    // files into this replay.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// Members are built in the order the class declares them: the window opens before the folder is
// made, so a window that fails to open leaves no folder behind.
ReplayWindow::ReplayWindow(const AppSettings& settings, Game::RunRecord record)
    : speed_(settings.replaySpeed),
      screenshot_(settings.screenshot),
      window_(ReplayWindowOptions(settings)),
      renderer_(window_.Renderer(), platform::sdl::FindFont(settings.font), Game::art::Bank()),
      folder_(ThrowAwayFolder()),
      step_(kStep, kMaxStepsPerFrame) {
    Game::HeadlessGame::Options o;
    o.dataFolder = folder_.string();
    o.saveSalt = settings.game.saveSalt;
    game_ = std::make_unique<Game::HeadlessGame>(o);
    replay_.emplace(*game_, std::move(record));
    limiter_.SetTarget(kFrameRate);
}

ReplayWindow::~ReplayWindow() {
    // The replay was built on the game, so it goes first, and the game goes before its folder is
    // removed. The error_code overload keeps a failed removal from throwing out of the destructor.
    replay_.reset();
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

int ReplayWindow::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    while (running_) {
        HandleEvents();
        const Clock::time_point now = Clock::now();
        // A pause passes no time, yet last still moves on, so the paused time is not made up
        // afterwards.
        const int steps = step_.Advance(
            paused_ ? 0.0 : std::chrono::duration<double>(now - last).count(), speed_);
        last = now;
        // Step does the work in the condition; a false result drops the steps left in this frame.
        for (int k = 0; k < steps && replay_->Step(); ++k) {
        }
        const bool over = replay_->Result().over;
        if (over) Report();
        const bool last = over && !screenshot_.empty();
        const SDL_Point px = window_.PixelSize();
        renderer_.BeginFrame();
        renderer_.Draw(game_->GetScene(), px.x, px.y);
        const bool kept = window_.BeginPicture();
        const bool drawn = renderer_.FinishFrame(last, kept);
        if (last) {
            if (!platform::sdl::SaveScreenshot(window_.Renderer(), screenshot_)) status_ = 2;
            running_ = false;
        }
        if (drawn) window_.Show(renderer_.Changed().empty());
        limiter_.Wait();
    }
    // A screenshot that failed outranks the replay's own result.
    if (status_ != 0) return status_;
    if (!replay_->Result().over)
        std::cout << "replay stopped at frame " << replay_->Frame() << " of "
                  << replay_->LastFrame() << "\n";
    return replay_->Result().over && !replay_->Result().reproduced ? 1 : 0;
}

void ReplayWindow::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running_ = false;
        // Without the repeat check, holding Space would flip the pause over and over.
        if (e.type != SDL_KEYDOWN || e.key.repeat) continue;
        if (e.key.keysym.sym == SDLK_ESCAPE) running_ = false;
        if (e.key.keysym.sym == SDLK_SPACE) paused_ = !paused_;
    }
}

// Run calls this on every frame after the end; the flag lets the outcome print once.
void ReplayWindow::Report() {
    if (reported_) return;
    reported_ = true;
    const Game::RunReplay::Outcome& r = replay_->Result();
    if (r.reproduced)
        std::cout << "replayed to the recorded end: score " << r.score << ", floor " << r.floor
                  << "\n";
    else
        std::cout << "the replay went astray at frame " << r.frame << ": " << r.problem << "\n";
}

}  // namespace desktop

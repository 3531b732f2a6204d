#include "DesktopGame.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "KeysHelp.h"
#include "core/Config.h"
#include "core/GameMain.h"
#include "core/Texts.h"
#include "platform/backend/HttpBackend.h"
#include "platform/engine/Log.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/Screenshot.h"
#include "presentation/FPSDisplay.h"
#include "scene/KeyFocus.h"
#include "scene/RunRecorder.h"
#include "scene/SceneBuilder.h"
#include "scene/art/Art.h"

namespace desktop {
namespace {

using platform::sdl::PointerRouter;

// The game always advances in steps of this length, whatever the display does, so a run is
// its seed and the frame numbers of its inputs.
constexpr int kStepsPerSecond = 120;
constexpr float kStep = 1.0f / kStepsPerSecond;
// At most this many steps per displayed frame: a longer stall is forgotten, not caught up.
constexpr int kMaxStepsPerFrame = 8;
// The canvas the overlay fits itself to: its size, the top bar's height and the overlay's
// letters, in canvas units.
constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920, kTopBar = 260, kOverlayText = 30;
// The loop's pace before the game has asked for one.
constexpr int kDefaultFrameRate = kStepsPerSecond;
// A still picture, a menu or the start screen is looked at again this often, not every step.
constexpr double kCalmFrameSeconds = 1.0 / 30;
// How often the frame-time overlay takes fresh figures.
constexpr double kStatsSeconds = 0.5;

void ApplyAdPlacements(const AppSettings& s) {
    if (!s.adPlacementsAndroid && !s.adPlacementsIos) return;
    const auto android = s.adPlacementsAndroid.value_or(Game::Config::adIdAndroid);
    const auto ios = s.adPlacementsIos.value_or(Game::Config::adIdIos);
    if (!Game::Config::SetAdPlacementIds(android[0], android[1], ios[0], ios[1]))
        engine::Log::Write("advertising placements refused, the build's own are kept");
}

}  // namespace

DesktopGame::DesktopGame(const AppSettings& settings)
    : settings_(settings),
      window_(WindowOptions(settings, kDefaultFrameRate)),
      renderer_(window_.Renderer(), platform::sdl::FindFont(settings.font), Game::art::Bank()),
      audio_(Game::art::Bank()),
      prefs_(settings.game.dataFolder + "/prefs.json"),
      step_(kStep, kMaxStepsPerFrame) {
    if (!settings.dataFolderProblem.empty())
        notice_ = {settings.dataFolderProblem, "the game plays on without saving"};
    ApplyAdPlacements(settings);
    // Without a server address the game plays offline, as it does when the server is away.
    if (settings.game.backend.server.empty())
        backend_ = std::make_unique<platform::NoBackend>();
    else
        backend_ = std::make_unique<platform::HttpBackend>(settings.game.dataFolder);
    services_ = std::make_unique<Game::Services>(Game::Services{
        prefs_, files_, clock_, audio_, *backend_, gameService_, ads_, settings.game});
    scene_ = std::make_unique<engine::Scene>();
    Game::BuildScene(*scene_, *services_);
    scene_->CreateNode("RunRecorder").AddComponent<Game::RunRecorder>();
    if (const engine::Node* node = scene_->FindByName("FPSDisplay"))
        fps_ = node->GetComponent<Game::FPSDisplay>();
    rankList_ = scene_->FindByName("rankListPanel");
    if (const engine::Node* node = scene_->FindByName("KeyFocus"))
        focus_ = node->GetComponent<Game::KeyFocus>();
    menu_ = std::make_unique<PauseMenu>(*scene_, [this] { running_ = false; });
    NameBoundKeys(*scene_, settings.keyBindings);
    NameBoundKeys(menu_->GetScene(), settings.keyBindings);
    if (settings.Scripted()) {
        const int fps = kDefaultFrameRate;
        script_.emplace(settings.keys,
                        std::max(1, static_cast<int>(std::lround(settings.keyInterval * fps))),
                        60 * fps, settings.frames,
                        settings.saveOffer > 0   ? ScriptedRun::SaveOffer::Continue
                        : settings.saveOffer < 0 ? ScriptedRun::SaveOffer::NewRun
                                                 : ScriptedRun::SaveOffer::Ask);
    }
    UpdatePointScale();
}

// On a high-density screen a window point is several pixels; it changes with the display.
void DesktopGame::UpdatePointScale() {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_.Get(), &w, &h);
    pointer_.SetPointsPerPixel(static_cast<float>(w) /
                               static_cast<float>(std::max(1, window_.PixelSize().x)));
}

DesktopGame::~DesktopGame() {
    // The scene's objects still reach the services while they are destroyed.
    menu_.reset();
    scene_.reset();
}

int DesktopGame::Run() {
    Clock::time_point last = Clock::now();
    Clock::time_point statsTaken = last;
    while (running_) {
        const Clock::time_point start = Clock::now();
        HandleEvents();
        if (!running_) break;
        // A script plays one step per displayed frame, so the same script shows the same frames.
        const int steps =
            script_ ? 1 : step_.Advance(std::chrono::duration<double>(start - last).count());
        last = start;
        for (int k = 0; k < steps && running_; ++k) Frame(kStep);
        if (DrawDue(start, steps > 0)) Draw(start);
        const double work = std::chrono::duration<double>(Clock::now() - start).count();
        WaitForNextFrame();
        stats_.Record(std::chrono::duration<double>(Clock::now() - start).count(), work);
        // The overlay's figures change twice a second, so the overlay itself does not force
        // a fresh picture every frame.
        if (StatsShown() && start - statsTaken >= std::chrono::duration<double>(kStatsSeconds)) {
            statsTaken = start;
            RefreshStats();
        }
    }
    return exitStatus_;
}

// The start screen, the end of a run and the pause menu are drawn at a modest rate; so is a
// picture that did not change the last time it was built, until it changes or the player acts.
bool DesktopGame::Calm() const {
    if (inputPending_ || script_) return false;
    if (menu_->IsOpen() || still_) return true;
    const Game::GameMain* game = Game::GameMain::GetGameMain();
    auto shown = [](const engine::Node* n) { return n && n->ActiveInHierarchy(); };
    return game && (shown(game->gameStartPanel) || shown(game->gameOverPanel));
}

bool DesktopGame::DrawDue(Clock::time_point now, bool stepped) const {
    if (redraw_ || script_) return true;
    if (!stepped) return false;
    return !Calm() || now - lastDraw_ >= std::chrono::duration<double>(kCalmFrameSeconds);
}

void DesktopGame::WaitForNextFrame() {
    if (!Calm()) {
        const int target = scene_->GetTime().targetFrameRate;
        limiter_.SetTarget(target > 0 ? target : kDefaultFrameRate);
        limiter_.Wait();
        return;
    }
    // A calm loop sleeps until its next picture is due, and wakes at once when the player acts.
    const double wait =
        kCalmFrameSeconds - std::chrono::duration<double>(Clock::now() - lastDraw_).count();
    if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
}

// The game's frame-time display decides whether the overlay shows; its line leads, the
// loop's own figures follow.
bool DesktopGame::StatsShown() const {
    return fps_ && fps_->shown;
}

void DesktopGame::RefreshStats() {
    statsLines_.clear();
    if (fps_) statsLines_.push_back(fps_->Text());
    for (const std::string& line : stats_.Lines()) statsLines_.push_back(line);
}

void DesktopGame::Frame(float dt) {
    const SDL_Point px = window_.PixelSize();
    scene_->platform.screenWidth = px.x;
    scene_->platform.screenHeight = px.y;
    if (menu_->IsOpen()) {
        menu_->GetScene().Tick(dt);
        if (!menu_->IsOpen()) SetPaused(false);
        return;
    }
    if (script_) script_->BeforeFrame(*scene_, pointer_, px);
    scene_->Tick(dt);
    if (scene_->QuitRequested()) running_ = false;
    // The start screen's switch changed the language: the next launch starts in it.
    if (Game::Texts::Current() != settings_.game.language) {
        settings_.game.language = Game::Texts::Current();
        if (settings_.dataFolderProblem.empty())
            RememberLanguage(settings_.game.dataFolder, settings_.game.language);
    }
    ++frames_;
}

void DesktopGame::Draw(Clock::time_point now) {
    lastDraw_ = now;
    inputPending_ = false;
    const SDL_Point px = window_.PixelSize();
    renderer_.BeginFrame();
    renderer_.Draw(*scene_, px.x, px.y);
    if (menu_->IsOpen()) renderer_.DrawCanvases(menu_->GetScene(), px.x, px.y);
    if (!notice_.empty() || StatsShown()) {
        std::vector<std::string> lines = notice_;
        if (StatsShown()) lines.insert(lines.end(), statsLines_.begin(), statsLines_.end());
        // Below the HUD's top bar, so that it hides neither the purse nor the figures, and
        // as large as the canvas is.
        const platform::sdl::CanvasView view =
            platform::sdl::CanvasView::Fit(kCanvasWidth, kCanvasHeight, px.x, px.y);
        renderer_.DrawOverlay(lines, static_cast<int>(view.offsetY + kTopBar * view.scale),
                              static_cast<int>(std::lround(kOverlayText * view.scale)));
    }
    const std::vector<std::string> captures = scene_->TakeScreenCaptureRequests();
    const bool last = script_ && script_->Finished(frames_);
    // Captures need the frame drawn, even when it is the one on screen.
    const bool kept = window_.BeginPicture();
    const bool drawn = renderer_.FinishFrame(redraw_ || last || !captures.empty(), kept);
    redraw_ = false;
    still_ = !drawn;
    for (const std::string& name : captures)
        platform::sdl::SaveScreenshot(window_.Renderer(), settings_.game.dataFolder + "/" + name);
    if (last) {
        if (!settings_.screenshot.empty() &&
            !platform::sdl::SaveScreenshot(window_.Renderer(), settings_.screenshot))
            exitStatus_ = 1;
        running_ = false;
    }
    if (drawn) window_.Show(renderer_.Changed().empty());
}

void DesktopGame::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void DesktopGame::HandleEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT && e.type != SDL_MOUSEMOTION) inputPending_ = true;
    switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            pointer_.Type(e.text.text);
            renderer_.Ui().SetComposition({});
            break;
        case SDL_TEXTEDITING:
            renderer_.Ui().SetComposition(e.edit.text);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseKeys(KeyScene());
            // The picture on screen may be gone or the wrong size: draw it afresh.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdatePointScale();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw_ = true;
            break;
        default:
            HandlePointer(e);
            break;
    }
}

void DesktopGame::HandleKey(const SDL_KeyboardEvent& key, bool down) {
    if (key.repeat) return;
    // While a field has the focus the keys are typing, not playing.
    if (pointer_.Focused() && down) {
        if (key.keysym.sym == SDLK_BACKSPACE) pointer_.Backspace();
        if (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_ESCAPE) pointer_.Unfocus();
        return;
    }
    const std::optional<engine::KeyCode> code = settings_.keyBindings.EngineKey(key.keysym.sym);
    if (!code) return;
    // Escape closes the open leaderboard list, a tip, the how-to-play page or the quit
    // question, asks whether to quit on the start screen, and pauses the game anywhere else;
    // over the menu it closes the menu's how-to-play page, or else the menu.
    const bool menuOpen = menu_->IsOpen();
    const bool listOpen = !menuOpen && rankList_ && rankList_->ActiveInHierarchy();
    const bool screensOwn =
        menuOpen ? menu_->Focus().WantsEscape() : focus_ && focus_->WantsEscape();
    if (down && *code == engine::KeyCode::Escape && !listOpen && !screensOwn) SetPaused(!menuOpen);
    // F3 reaches the game, whose frame-time display turns itself on and off.
    if (down && *code == engine::KeyCode::F3) RefreshStats();
    if (down && *code == engine::KeyCode::F11) window_.ToggleFullscreen();
    // The Escape that opened or closed the menu is not a key of the scene it leaves.
    if (menuOpen != menu_->IsOpen()) return;
    // Two keys of one action (Up and W) make one press, let go when both are.
    auto heldElsewhere = [&] {
        return std::any_of(held_.begin(), held_.end(), [&](const auto& h) {
            return h.first != key.keysym.sym && h.second == *code;
        });
    };
    engine::Input& in = KeyScene().GetInput();
    if (down && held_.emplace(key.keysym.sym, *code).second && !heldElsewhere()) in.KeyDown(*code);
    if (!down && held_.erase(key.keysym.sym) != 0 && !heldElsewhere()) in.KeyUp(*code);
}

// The menu has the keys while it is open, the game the rest of the time.
engine::Scene& DesktopGame::KeyScene() {
    return menu_->IsOpen() ? menu_->GetScene() : *scene_;
}

// Lets go of the keys held in the scene that had them.
void DesktopGame::ReleaseKeys(engine::Scene& scene) {
    std::set<engine::KeyCode> codes;
    for (const auto& [key, code] : held_) codes.insert(code);
    for (engine::KeyCode k : codes) scene.GetInput().KeyUp(k);
    held_.clear();
}

void DesktopGame::SetPaused(bool paused) {
    // The menu may have closed itself already (its resume button).
    ReleaseKeys(paused ? *scene_ : menu_->GetScene());
    if (paused) {
        pointer_.CancelAll(*scene_);
        pointer_.Unfocus();
        menu_->Open();
    } else {
        pointer_.CancelAll(menu_->GetScene());
        menu_->Close();
    }
    audio_.SetMasterPaused(paused);
}

engine::Scene& DesktopGame::PointerScene() {
    return menu_->IsOpen() ? menu_->GetScene() : *scene_;
}

SDL_FPoint DesktopGame::TouchPixels(float x, float y) const {
    const SDL_Point px = window_.PixelSize();
    return {x * static_cast<float>(px.x), y * static_cast<float>(px.y)};
}

void DesktopGame::HandlePointer(const SDL_Event& e) {
    const SDL_Point px = window_.PixelSize();
    engine::Scene& scene = PointerScene();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            const SDL_FPoint at =
                window_.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                pointer_.Down(scene, PointerRouter::kMouse, at, px);
            else
                pointer_.Up(scene, PointerRouter::kMouse, at, px);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            pointer_.Move(
                scene, PointerRouter::kMouse,
                window_.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                px);
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            pointer_.Wheel(scene, window_.ToPixels(static_cast<float>(mx), static_cast<float>(my)),
                           px, e.wheel.preciseY);
            break;
        }
        case SDL_FINGERDOWN:
            pointer_.Down(scene, e.tfinger.fingerId, TouchPixels(e.tfinger.x, e.tfinger.y), px);
            break;
        case SDL_FINGERMOTION:
            pointer_.Move(scene, e.tfinger.fingerId, TouchPixels(e.tfinger.x, e.tfinger.y), px);
            break;
        case SDL_FINGERUP:
            pointer_.Up(scene, e.tfinger.fingerId, TouchPixels(e.tfinger.x, e.tfinger.y), px);
            break;
        default:
            break;
    }
}

}  // namespace desktop

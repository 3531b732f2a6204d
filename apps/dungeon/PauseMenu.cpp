#include "PauseMenu.h"

#include "core/GameMain.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Input.h"
#include "platform/engine/Toggle.h"
#include "scene/HowToPlay.h"
#include "scene/KeyFocus.h"
#include "scene/LocalText.h"
#include "scene/Toast.h"
#include "scene/UiKit.h"

namespace desktop {
namespace {

namespace ui = Game::ui;
namespace pal = Game::ui::palette;

// The screenshot key takes its picture while the menu is open too: the game's own picture with
// the menu over it.
class MenuScreenshot : public engine::Component {
public:
    explicit MenuScreenshot(engine::Scene& game) : game_(game) {}
    void Update() override {
        // The press is read from the menu scene's input, because this component lives there, while
        // the capture is requested from the game's scene.
        if (GetScene().GetInput().GetKeyDown(engine::KeyCode::R))
            game_.RequestScreenCapture(Game::GameMain::kScreenshotFile);
    }

private:
    engine::Scene& game_;
};

}  // namespace

PauseMenu::PauseMenu(engine::Scene& game, std::function<void()> quit)
    : game_(game), quit_(std::move(quit)) {
    Build();
}

void PauseMenu::Build() {
    engine::Node& canvas = menu_.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::Node& shade = ui::FullScreen(canvas, "shade");
    ui::PanelFill(shade, engine::Color{0, 0, 0, 0.6f});
    engine::Node& box = ui::Element(canvas, "box", {0.5f, 0.5f}, {0, 0}, {760, 1200});
    // Opaque, so the game's own dialogs under it do not show through the menu's words.
    engine::Color boxColor = pal::kPanel;
    boxColor.a = 1;
    ui::PanelFill(box, boxColor);
    auto& title = ui::Label(box, "title", Game::Txt::Paused, 84, {0.5f, 1}, {0, -110}, {600, 120});
    title.color = pal::kGold;
    title.bold = true;
    ui::MakeButton(box, "ResumeButton", Game::Txt::Resume, {0.5f, 1}, {0, -290}, {520, 140},
                   [this] { Close(); });
    // howTo_ is set further down in Build; the lambda reads it through this at the press, so the
    // button can be made first.
    ui::MakeButton(box, "HowToPlayButton", Game::Txt::HowToPlay, {0.5f, 1}, {0, -450}, {520, 140},
                   [this] { howTo_->SetActive(true); });
    AddSwitch(box, "SoundToggle", Game::Txt::Sound, -600);
    AddSwitch(box, "MusicToggle", Game::Txt::Music, -720);
    AddSwitch(box, "HapticToggle", Game::Txt::Haptics, -840);
    engine::Button& quit = ui::MakeButton(box, "QuitButton", Game::Txt::SaveAndQuit, {0.5f, 1},
                                          {0, -1030}, {520, 140}, [this] { SaveAndQuit(); });
    quitLabel_ = quit.GetNode().Find("label")->GetComponent<Game::LocalText>();
    howTo_ = &Game::BuildHowToPlay(canvas);
    focus_ = &Game::AddKeyFocus(canvas);
    menu_.CreateNode("Screenshot").AddComponent<MenuScreenshot>(game_);
    menu_.Tick(0);  // the menu's parts start before it first shows
}

void PauseMenu::AddSwitch(engine::Node& box, const char* gameToggle, Game::Txt label, float y) {
    engine::Node* node = game_.FindByName(gameToggle);
    engine::Toggle* game = node ? node->GetComponent<engine::Toggle>() : nullptr;
    // A scene without this toggle gets no switch and no gap is filled, so each entry in switches_
    // has both pointers set.
    if (!game) return;
    engine::Toggle& mine = ui::MakeToggle(box, gameToggle, label, {0.5f, 1}, {0, y},
                                          [game](bool on) { game->SetIsOn(on); });
    switches_.push_back({&mine, game});
}

// A run counts only once the start panel is hidden. A missing rebornCanvas is treated as one that
// is not shown.
bool PauseMenu::RunInProgress() const {
    const Game::GameMain* g = Game::GameMain::GetGameMain();
    return g && !g->gameOver && !g->onLoad && g->gameStartPanel &&
           !g->gameStartPanel->ActiveSelf() && !(g->rebornCanvas && g->rebornCanvas->ActiveSelf());
}

void PauseMenu::Open() {
    // Copying the game's state in must not notify: the callback would write the same value
    // straight back to the game's toggle.
    for (const Switch& s : switches_) s.mine->SetIsOnWithoutNotify(s.game->IsOn());
    Game::RefreshTexts(menu_);
    quitLabel_->Set(RunInProgress() ? Game::Txt::SaveAndQuit : Game::Txt::QuitGame);
    howTo_->SetActive(false);
    open_ = true;
}

void PauseMenu::Close() {
    open_ = false;
}

void PauseMenu::SaveAndQuit() {
    if (!RunInProgress()) {
        quit_();
        return;
    }
    // Saved, the run is left for the start screen, whose next start offers to continue it. A
    // save that failed would lose the run: it goes on, and the note says why.
    Game::GameMain& game = *Game::GameMain::GetGameMain();
    const Game::SaveOutcome saved = game.SaveGame();
    Close();
    if (saved == Game::SaveOutcome::Saved) {
        game.LeaveRun();
        return;
    }
    if (engine::Node* toast = game_.FindByName("saveToast"))
        toast->GetComponent<Game::Toast>()->Show(Game::SaveNote(saved, Game::Texts::Table()));
}

}  // namespace desktop

#pragma once

#include <functional>

#include "core/Texts.h"
#include "platform/engine/Scene.h"

namespace engine {
class Toggle;
}  // namespace engine

namespace Game {
class GameMain;
class KeyFocus;
class LocalText;
}  // namespace Game

namespace desktop {

// The menu that Escape opens over a frozen game: resume, the how-to-play page, the sound, music and
// vibration switches (the same ones as on the start screen, so both always agree), and leaving the
// game, which saves a run in progress first. It is a small scene of its own, drawn over the game's,
// with a keyboard focus of its own.
class PauseMenu {
public:
    PauseMenu(engine::Scene& game, std::function<void()> quit);

    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    engine::Scene& GetScene() { return menu_; }
    // The keyboard on the menu and its how-to-play page: the arrows, Enter and Space.
    const Game::KeyFocus& Focus() const { return *focus_; }

private:
    struct Switch {
        engine::Toggle* mine;
        engine::Toggle* game;  // the start screen's switch; null when the scene has none
    };
    void Build();
    void AddSwitch(engine::Node& box, const char* gameToggle, Game::Txt label, float y);
    void SaveAndQuit();
    bool RunInProgress() const;

    engine::Scene& game_;
    engine::Scene menu_;
    std::function<void()> quit_;
    std::vector<Switch> switches_;
    Game::LocalText* quitLabel_ = nullptr;
    engine::Node* howTo_ = nullptr;  // the how-to-play page, over the menu
    Game::KeyFocus* focus_ = nullptr;
    bool open_ = false;
};

}  // namespace desktop

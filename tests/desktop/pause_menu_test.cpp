// The pause menu over a running game: its switches are the start screen's, and leaving saves
// a run in progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PauseMenu.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Text.h"
#include "platform/engine/Toggle.h"
#include "scene/KeyFocus.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TestWorld;

class PauseMenuOverTheGame : public ::testing::Test {
protected:
    PauseMenuOverTheGame() : menu(w.scene, [this] { ++quits; }) {}

    void Click(const char* name) {
        engine::Node* node = menu.GetScene().FindByName(name);
        ASSERT_NE(nullptr, node) << name;
        menu.GetScene().GetInput().Click(*node);
        menu.GetScene().Tick(1.0f / 120);
    }
    engine::Toggle& GameToggle(const char* name) {
        return *w.Find(name)->GetComponent<engine::Toggle>();
    }
    engine::Toggle& MenuToggle(const char* name) {
        return *menu.GetScene().FindByName(name)->GetComponent<engine::Toggle>();
    }
    bool SaveExists() const { return std::filesystem::exists(w.DataFolder() / "savedata.json"); }

    TestWorld w;
    desktop::PauseMenu menu;
    int quits = 0;
};

TEST_F(PauseMenuOverTheGame, ItsSwitchesShowAndChangeTheGamesOwn) {
    GameToggle("MusicToggle").SetIsOn(false);
    menu.Open();
    EXPECT_TRUE(MenuToggle("SoundToggle").IsOn());
    EXPECT_FALSE(MenuToggle("MusicToggle").IsOn());
    Click("SoundToggle");
    Click("MusicToggle");
    EXPECT_FALSE(GameToggle("SoundToggle").IsOn());
    EXPECT_TRUE(GameToggle("MusicToggle").IsOn());
    EXPECT_FLOAT_EQ(0, w.Game().AudioVolume);
}

TEST_F(PauseMenuOverTheGame, ResumeClosesIt) {
    menu.Open();
    ASSERT_TRUE(menu.IsOpen());
    Click("ResumeButton");
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(0, quits);
}

// The how-to-play page opens over the menu; the menu opens again without it.
TEST_F(PauseMenuOverTheGame, OpensTheHowToPlayPage) {
    menu.Open();
    Click("HowToPlayButton");
    engine::Node& page = *menu.GetScene().FindByName("howToPlayPanel");
    EXPECT_TRUE(page.ActiveSelf());
    menu.Close();
    menu.Open();
    EXPECT_FALSE(page.ActiveSelf());
}

// The keyboard on the menu: the focus starts on resume, the arrows walk the controls, Enter
// and Space press the focused one; the how-to-play page over the menu takes Escape.
TEST_F(PauseMenuOverTheGame, TheKeysWalkAndPressItsControls) {
    auto press = [this](engine::KeyCode key) {
        menu.GetScene().GetInput().KeyDown(key);
        menu.GetScene().Tick(1.0f / 120);
        menu.GetScene().GetInput().KeyUp(key);
        menu.GetScene().Tick(1.0f / 120);
    };
    auto focused = [this] {
        const engine::Node* node = menu.Focus().Focused();
        return node ? node->Name() : std::string();
    };
    menu.Open();
    menu.GetScene().Tick(1.0f / 120);
    EXPECT_EQ(focused(), "ResumeButton");
    EXPECT_FALSE(menu.Focus().WantsEscape()) << "Escape closes the menu itself";
    press(engine::KeyCode::DownArrow);
    press(engine::KeyCode::DownArrow);
    EXPECT_EQ(focused(), "SoundToggle");
    press(engine::KeyCode::Space);
    EXPECT_FALSE(GameToggle("SoundToggle").IsOn());
    press(engine::KeyCode::UpArrow);
    EXPECT_EQ(focused(), "HowToPlayButton");
    press(engine::KeyCode::Return);
    engine::Node& page = *menu.GetScene().FindByName("howToPlayPanel");
    ASSERT_TRUE(page.ActiveSelf());
    EXPECT_TRUE(menu.Focus().WantsEscape());
    press(engine::KeyCode::Escape);
    EXPECT_FALSE(page.ActiveSelf());
    EXPECT_TRUE(menu.IsOpen());
    for (int n = 0; n < 10 && focused() != "ResumeButton"; ++n) press(engine::KeyCode::UpArrow);
    press(engine::KeyCode::Return);
    EXPECT_FALSE(menu.IsOpen());
}

// The screenshot key takes the game's picture, with the menu over it, while the menu is open.
TEST_F(PauseMenuOverTheGame, TheScreenshotKeyTakesItsPicture) {
    w.StartRun();
    menu.Open();
    menu.GetScene().GetInput().KeyDown(engine::KeyCode::R);
    menu.GetScene().Tick(1.0f / 120);
    EXPECT_EQ(w.scene.TakeScreenCaptureRequests(),
              std::vector<std::string>{Game::GameMain::kScreenshotFile});
}

// During a run the button saves it and returns to the start screen, whose next start offers
// to continue; the program keeps running.
TEST_F(PauseMenuOverTheGame, LeavingDuringARunSavesItAndReturnsToTheStartScreen) {
    w.StartRun();
    menu.Open();
    Click("QuitButton");
    EXPECT_EQ(0, quits);
    EXPECT_TRUE(SaveExists());
    EXPECT_TRUE(w.Game().gameStartPanel->ActiveSelf());
    EXPECT_FALSE(w.Map().HasFloor());
    ASSERT_TRUE(w.Click("StartButton"));
    w.Frame();
    EXPECT_TRUE(w.Game().loadSaveCanvas->ActiveSelf());
}

// A save that fails (a full disk, played by a folder where its text must go) would lose the
// run: the run goes on, and the note says why.
TEST_F(PauseMenuOverTheGame, LeavingStaysInTheRunWhenItsSaveFails) {
    w.StartRun();
    std::filesystem::create_directory(w.DataFolder() / "savedata.json.new");
    menu.Open();
    Click("QuitButton");
    EXPECT_EQ(0, quits);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(SaveExists());
    EXPECT_FALSE(w.Game().gameStartPanel->ActiveSelf());
    EXPECT_TRUE(w.Map().HasFloor());
    w.Frame();
    EXPECT_TRUE(w.Find("toastText")->ActiveInHierarchy());
    EXPECT_EQ(w.Find("toastText")->GetComponent<engine::Text>()->text, "存档失败：文件写不进");
}

TEST_F(PauseMenuOverTheGame, LeavingFromTheStartScreenSavesNothing) {
    menu.Open();
    Click("QuitButton");
    EXPECT_EQ(1, quits);
    EXPECT_FALSE(SaveExists());
}

}  // namespace

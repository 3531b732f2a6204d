#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Input.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Toggle.h"
#include "scene/KeyFocus.h"
#include "support/TestWorld.h"

using engine::KeyCode;
using engine::Vec2;
using testing_support::TestWorld;

namespace {

// The keyboard on the screens, as a player types: one key pressed and let go.
class KeyboardScreens : public ::testing::Test {
protected:
    void Press(KeyCode key) {
        w.scene.GetInput().KeyDown(key);
        w.Frame();
        w.scene.GetInput().KeyUp(key);
        w.Frame();
    }
    std::string Focused() const {
        const engine::Node* node = Focus().Focused();
        return node ? node->Name() : "";
    }
    const Game::KeyFocus& Focus() const {
        return *w.Find("KeyFocus")->GetComponent<Game::KeyFocus>();
    }
    bool Shown(const char* name) const { return w.Find(name)->ActiveInHierarchy(); }

    TestWorld w;
};

}  // namespace

// The start screen: the focus starts on the start button, the arrows walk the controls in
// reading order (the greyed leaderboard button is skipped) and wrap round; Enter presses the
// focused control; Escape asks whether to quit, and Escape again takes the question back.
TEST_F(KeyboardScreens, StartScreen) {
    w.Frame();
    w.Frame();
    EXPECT_EQ(Focused(), "StartButton");
    EXPECT_TRUE(w.Find("focusRing")->ActiveSelf());
    Press(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "contrlTog");
    Press(KeyCode::Return);
    EXPECT_TRUE(w.Game().contrlTog->IsOn()) << "Enter switched the left-hand layout on";
    Press(KeyCode::UpArrow);
    Press(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "HowToPlayButton") << "up from the first control wraps to the last";
    Press(KeyCode::Space);
    ASSERT_TRUE(Shown("howToPlayPanel"));
    EXPECT_TRUE(Focus().WantsEscape());
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown("howToPlayPanel"));

    Press(KeyCode::Escape);
    ASSERT_TRUE(Shown("quitCanvas")) << "Escape on the start screen asks";
    EXPECT_FALSE(w.scene.QuitRequested());
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown("quitCanvas"));
    Press(KeyCode::Escape);
    EXPECT_EQ(Focused(), "QuitGameButton");
    Press(KeyCode::Return);
    EXPECT_TRUE(w.scene.QuitRequested());
}

// The ring keeps round its control when the control, a screen it sits on or the canvas moves
// or grows while nothing else on the screens changes, through every way of writing a layout;
// a write that changes nothing leaves it where it is, and a change after that still moves it.
TEST_F(KeyboardScreens, TheRingFollowsItsControl) {
    w.Frame();
    ASSERT_EQ(Focused(), "StartButton");
    auto rectOf = [this](const char* name) {
        return w.Find(name)->GetComponent<engine::RectTransform>();
    };
    const auto ringFits = [&] {
        const engine::Rect c = rectOf("StartButton")->WorldRect();
        const engine::Rect r = rectOf("focusRing")->WorldRect();
        return r == engine::Rect{c.x - 10, c.y - 10, c.width + 20, c.height + 20};
    };
    EXPECT_TRUE(ringFits());
    engine::Canvas& canvas = *w.Find("Canvas")->GetComponent<engine::Canvas>();
    const struct {
        const char* what;
        std::function<void(engine::RectTransform&)> write;
        const char* on = "StartButton";
    } writes[] = {
        {"moved",
         [](auto& rt) {
             rt.SetAnchoredPosition(rt.AnchoredPosition() + Vec2{120, -40});
         }},
        {"grown",
         [](auto& rt) {
             rt.SetSizeDelta(rt.SizeDelta() + Vec2{60, 30});
         }},
        {"the same again",
         [](auto& rt) {
             rt.SetAnchoredPosition(rt.AnchoredPosition());
             rt.SetSizeDelta(rt.SizeDelta());
         }},
        {"placed on another anchor",
         [](auto& rt) {
             rt.Place({0.25f, 0.75f}, {10, 10}, rt.SizeDelta(), {0, 1});
         }},
        {"the screen moved",
         [](auto& rt) {
             rt.SetAnchoredPosition(rt.AnchoredPosition() + Vec2{-80, 200});
         },
         "gameStartPanel"},
        {"the screen stretched with margins", [](auto& rt) { rt.Stretch(40, 0, 0, 90); },
         "gameStartPanel"},
        {"the canvas grew",
         [&canvas](auto&) {
             canvas.referenceWidth = 1200;
             canvas.referenceHeight = 2000;
         }},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        write.write(*rectOf(write.on));
        w.Frame();
        EXPECT_TRUE(ringFits());
    }
}

// A control greyed while it has the focus gives it up, to the first control still pressable.
TEST_F(KeyboardScreens, AGreyedControlGivesUpTheFocus) {
    w.Frame();
    Press(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "contrlTog");
    w.Frame();
    w.Game().contrlTog->interactable = false;
    w.Frame();
    EXPECT_EQ(Focused(), "StartButton");
}

// Space on the start button starts the run; its first tip closes with Enter, the next one
// with Escape. With only the HUD up the keys belong to the game. The ring goes with the tip
// and comes back over the same button with the next one.
TEST_F(KeyboardScreens, StartAndTips) {
    w.Frame();
    Press(KeyCode::Space);
    ASSERT_TRUE(w.WaitPlayable());
    ASSERT_TRUE(Shown("guidCanvas"));
    EXPECT_EQ(Focused(), "CloseGuidButton");
    EXPECT_TRUE(Shown("focusRing"));
    Press(KeyCode::Return);
    EXPECT_FALSE(Shown("guidCanvas"));
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(Shown("focusRing"));
    EXPECT_FALSE(Focus().WantsEscape()) << "Escape pauses the game";

    w.LoadFloor({"######", "#H..c#", "######"}, 30, 30);
    w.Step(Game::Config::Dir::R);  // the coin comes into the light: its tip
    w.Seconds(1);
    ASSERT_TRUE(Shown("guidCanvas"));
    EXPECT_TRUE(Shown("focusRing"));
    EXPECT_TRUE(Focus().WantsEscape());
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown("guidCanvas"));
}

// The revive offer: watch or give up; giving up leads to the game over, whose button starts
// a new run.
TEST_F(KeyboardScreens, ReviveOfferAndGameOver) {
    w.StartRun();
    w.Click("CloseGuidButton");
    w.Frame();
    w.Hero().LoseCoin(w.Hero().hp + 1);
    w.Seconds(2);
    ASSERT_TRUE(Shown("rebornCanvas"));
    EXPECT_EQ(Focused(), "RebornWatchButton");
    Press(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "GiveUpButton");
    Press(KeyCode::Return);
    w.Seconds(2);
    ASSERT_TRUE(Shown("gameOverPanel"));
    EXPECT_FALSE(Focused().empty());
    for (int n = 0; n < 10 && Focused() != "RestartButton"; ++n) Press(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "RestartButton");
    Press(KeyCode::Return);
    ASSERT_TRUE(w.WaitPlayable());
    EXPECT_FALSE(Shown("gameOverPanel"));
    EXPECT_FALSE(w.Game().gameOver);
}

// The floor-bonus panel and the note after its reward take the arrows: the hero does not walk
// behind them. Closed, the arrows walk again; a tip does not hold them.
TEST_F(KeyboardScreens, DialogsKeepTheHeroStillBehindThem) {
    w.StartRun();
    w.LoadFloor({"#######",  //
                 "#..H..#",  //
                 "#######"},
                30, 30);
    w.Frame();
    const int start = w.Hero().cur_x;
    for (const char* dialog : {"adCanvas", "rewardTips"}) {
        SCOPED_TRACE(dialog);
        w.Find(dialog)->SetActive(true);
        w.Frame();
        Press(KeyCode::RightArrow);
        w.scene.GetInput().KeyDown(KeyCode::LeftArrow);
        w.Seconds(1);  // held long enough to repeat
        w.scene.GetInput().KeyUp(KeyCode::LeftArrow);
        EXPECT_EQ(w.Hero().cur_x, start);
        w.Find(dialog)->SetActive(false);
    }
    ASSERT_TRUE(Shown("guidCanvas"));
    Press(KeyCode::RightArrow);
    EXPECT_EQ(w.Hero().cur_x, start + 1);
}

// A hero who falls while a tip is still open gets the revive offer over the tip, with the
// focus on it; the tip is there to close after the revival.
TEST_F(KeyboardScreens, TheReviveOfferComesOverAnOpenTip) {
    w.StartRun();
    ASSERT_TRUE(Shown("guidCanvas"));
    w.Hero().LoseCoin(w.Hero().hp + 1);
    w.Seconds(2);
    ASSERT_TRUE(Shown("rebornCanvas"));
    EXPECT_EQ(Focus().TopScreen()->Name(), "rebornCanvas");
    EXPECT_EQ(Focused(), "RebornWatchButton");
}

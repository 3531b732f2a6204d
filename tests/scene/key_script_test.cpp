#include <gtest/gtest.h>

#include <filesystem>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "scene/KeyScript.h"
#include "support/TestWorld.h"

using Game::KeyScript;
using testing_support::TestWorld;

// A key script waits while the game cannot be played: through a floor change, until the revive
// offer or the game-over screen has opened, and through a restart; never at a choice.
TEST(KeyScriptTransitions, WaitsOnlyUntilThePlayerHasSomethingToDo) {
    TestWorld w;
    EXPECT_FALSE(KeyScript::InTransition(w.Game())) << "start screen";
    w.StartRun();
    EXPECT_FALSE(KeyScript::InTransition(w.Game())) << "playing";
    w.Hero().LoseCoin(10);  // a revive is left: the offer opens after the closing transition
    w.Frame();
    EXPECT_TRUE(KeyScript::InTransition(w.Game())) << "closing towards the revive offer";
    w.Seconds(2);
    ASSERT_TRUE(w.Game().rebornCanvas->ActiveSelf());
    EXPECT_FALSE(KeyScript::InTransition(w.Game())) << "revive offer";
    ASSERT_TRUE(w.Click("GiveUpButton"));
    w.Frame();
    ASSERT_TRUE(w.Game().gameOverPanel->ActiveSelf());
    EXPECT_FALSE(KeyScript::InTransition(w.Game())) << "game over";
    ASSERT_TRUE(w.Click("RestartButton"));
    w.Frame();
    EXPECT_TRUE(KeyScript::InTransition(w.Game())) << "restarting";
    EXPECT_TRUE(w.WaitPlayable());
    EXPECT_FALSE(KeyScript::InTransition(w.Game()));
}

// The control keys click the game's own buttons, as the headless tool's keys do: a desktop
// script reaches every screen.
TEST(KeyScriptControls, CloseTheTipSaveAndWatchTheFloorBonus) {
    TestWorld w;
    w.StartRun();  // the advertisements load a few seconds after the launch: A waits for them
    ASSERT_TRUE(w.Find("guidCanvas")->ActiveSelf());
    KeyScript script("TSA", 2, 120 * 60);
    while (script.Feed(w.scene, KeyScript::InTransition(w.Game()))) w.Frame();
    w.Frame();
    EXPECT_FALSE(w.Find("guidCanvas")->ActiveSelf()) << "T closed the tip";
    EXPECT_TRUE(std::filesystem::exists(w.DataFolder() / "savedata.json")) << "S saved";
    EXPECT_EQ(w.Game().adAllTimes, 3) << "A watched the floor bonus";
    EXPECT_FALSE(w.Find("HouseAdPanel")->ActiveInHierarchy());
    EXPECT_FALSE(w.Find("adCanvas")->ActiveInHierarchy());
    EXPECT_FALSE(w.Find("rewardTips")->ActiveInHierarchy());
}

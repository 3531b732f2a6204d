#include <gtest/gtest.h>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

// Before the first run there is no floor yet: keys and buttons pressed on the start screen
// find rock everywhere, and nothing breaks.
TEST(StartScreen, StepsAndThrowsBeforeAnyFloorFindOnlyRock) {
    TestWorld w;
    ASSERT_TRUE(w.Game().gameStartPanel->ActiveSelf());
    ASSERT_TRUE(w.Map().MAP.empty());
    for (auto d :
         {Game::Config::Dir::L, Game::Config::Dir::R, Game::Config::Dir::U, Game::Config::Dir::D}) {
        w.Step(d);
        w.Throw(d);
    }
    EXPECT_EQ(w.Hero().cur_x, 32);
    EXPECT_EQ(w.Hero().cur_y, 32);
    EXPECT_FALSE(w.Map().IsGround(32, 32));
    EXPECT_EQ(w.Map().GetDistance(32, 31), 999);
    w.StartRun();
    EXPECT_TRUE(w.Map().IsGround(32, 32));
}

// Saving and leaving returns to the start screen with no floor left to walk on, and the next
// start offers the save.
TEST(StartScreen, LeavingARunSavesItAndOffersItAtTheNextStart) {
    TestWorld w;
    w.StartRun();
    w.Step(Game::Config::Dir::L);
    w.Game().SaveGame();
    w.Game().LeaveRun();
    w.Frame();
    EXPECT_TRUE(w.Game().gameStartPanel->ActiveSelf());
    EXPECT_TRUE(w.Map().MAP.empty());
    EXPECT_TRUE(w.Map().groundList.empty());
    EXPECT_EQ(w.Map().objMap.size(), 0u);
    w.Step(Game::Config::Dir::R);
    EXPECT_EQ(w.GridProblems(), "");
    ASSERT_TRUE(w.Click("StartButton"));
    w.Frame();
    EXPECT_TRUE(w.Game().loadSaveCanvas->ActiveSelf());
}

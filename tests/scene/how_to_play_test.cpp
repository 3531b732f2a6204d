#include <gtest/gtest.h>

#include <string>

#include "actors/Player.h"
#include "core/Config.h"
#include "platform/engine/Text.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

const std::string& TextOf(const TestWorld& w, const char* name) {
    return w.Find(name)->GetComponent<engine::Text>()->text;
}

}  // namespace

// The start screen opens the page; it turns to the five tips, as the game words them, and
// closes back to the start screen on its first leaf.
TEST(HowToPlay, OpensFromTheStartScreenTurnsToTheTipsAndCloses) {
    TestWorld w;
    w.Frame();
    engine::Node& page = *w.Find("howToPlayPanel");
    ASSERT_FALSE(page.ActiveSelf());
    ASSERT_TRUE(w.Click("HowToPlayButton"));
    w.Frame();
    ASSERT_TRUE(page.ActiveInHierarchy());
    EXPECT_TRUE(w.Find("howLeafControls")->ActiveSelf());
    EXPECT_FALSE(w.Find("howLeafTips")->ActiveSelf());

    w.Click("HowTurnButton");
    w.Frame();
    EXPECT_FALSE(w.Find("howLeafControls")->ActiveSelf());
    EXPECT_TRUE(w.Find("howLeafTips")->ActiveSelf());
    for (size_t i = 0; i < Game::Config::help.size(); ++i)
        EXPECT_EQ(TextOf(w, ("tip" + std::to_string(i)).c_str()), Game::Config::help[i]);

    w.Click("HowCloseButton");
    w.Frame();
    EXPECT_FALSE(page.ActiveSelf());
    EXPECT_TRUE(w.Find("gameStartPanel")->ActiveSelf());
    EXPECT_TRUE(w.Find("howLeafControls")->ActiveSelf()) << "it opens on its first leaf again";
}

// The HUD shows the score the game over would: kills, ten a gem, five a floor.
TEST(HudScore, FollowsTheRunsScore) {
    TestWorld w;
    w.StartRun();
    w.Frame();
    EXPECT_EQ(TextOf(w, "textScore"), "SCORE:0");
    w.Hero().gemNum = 2;
    w.Hero().enemyNum = 3;
    w.Frame();
    EXPECT_EQ(TextOf(w, "textScore"), "SCORE:23");
}

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "scene/UiKit.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

class HudFeedback : public ::testing::Test {
protected:
    HudFeedback() {
        w.StartRun();
        w.Click("CloseGuidButton");
        w.Frame();
    }
    const std::string& Text(const char* name) const {
        return w.Find(name)->GetComponent<engine::Text>()->text;
    }
    // The purse's colours over a second of frames.
    std::set<float> PurseReds() {
        // The set keeps distinct values, so a steady purse yields one entry and a flashing one
        // yields two.
        std::set<float> reds;
        for (int n = 0; n < 120; ++n) {
            w.Frame();
            reds.insert(w.Find("panelBullet")->GetComponent<engine::Image>()->color.r);
        }
        return reds;
    }

    TestWorld w;
};

}  // namespace

// Every save says so, the note gone by itself before the next one.
TEST_F(HudFeedback, SavingSaysSoForAMoment) {
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(w.Click("SaveButton"));
        w.Frame();
        ASSERT_TRUE(w.Find("toastText")->ActiveInHierarchy());
        EXPECT_EQ(Text("toastText"), "已存档");
        w.Seconds(2);
        EXPECT_FALSE(w.Find("toastText")->ActiveInHierarchy());
    }
}

// A save that fails says so and why, and the save before it stays; without a floor the save
// writes nothing, whoever asks for it.
TEST_F(HudFeedback, ASaveThatFailsSaysWhy) {
    const std::filesystem::path pending = w.DataFolder() / "savedata.json.new";
    std::filesystem::create_directory(pending);  // a full disk: the text cannot be written
    ASSERT_TRUE(w.Click("SaveButton"));
    w.Frame();
    EXPECT_EQ(Text("toastText"), "存档失败：文件写不进");
    EXPECT_EQ(w.Game().lastSave, Game::SaveOutcome::FileNotWritten);
    std::filesystem::remove(pending);

    w.Game().LeaveRun();
    EXPECT_EQ(w.Game().SaveGame(), Game::SaveOutcome::NoFloor);
    EXPECT_FALSE(std::filesystem::exists(w.DataFolder() / "savedata.json"));
    EXPECT_FALSE(std::filesystem::exists(pending));
}

TEST_F(HudFeedback, TheFloorBonusOfferCountsWhatIsLeft) {
    ASSERT_TRUE(w.Click("AdButton"));
    w.Frames(2);
    EXPECT_EQ(Text("adLeft"), "本层还可看 1 次，本局还可看 4 次");
    // The counters change while the panel is open, so the label has to be rebuilt within one
    // frame. Its first number is what the floor has left, its second what the run has left.
    w.Game().adAllTimes = 2;
    w.Game().adFloorTimes = 0;
    w.Frame();
    EXPECT_EQ(Text("adLeft"), "本层还可看 0 次，本局还可看 2 次");
}

TEST_F(HudFeedback, AnEmptyPurseFlashes) {
    EXPECT_EQ(PurseReds(), std::set<float>{Game::ui::palette::kPanel.r});
    // Zero coins is the state that flashes. The red channel can show it only while the panel and
    // alarm colours differ in red; with equal reds both checks would expect the same single value.
    w.Hero().hp = 0;
    EXPECT_EQ(PurseReds(),
              (std::set<float>{Game::ui::palette::kPanel.r, Game::ui::palette::kAlarm.r}));
}

// Offline, the greyed leaderboard button says why a tap does nothing.
TEST(OfflineStartScreen, TheLeaderboardButtonSaysWhyItIsGreyed) {
    TestWorld w;
    w.Frames(2);
    ASSERT_FALSE(w.Game().buttonRankList->interactable) << "the test world has no server";
    // The click is still delivered to the greyed button, which is how the notice can appear while
    // the ranking stays closed.
    ASSERT_TRUE(w.Click("RankButton"));
    w.Frame();
    ASSERT_TRUE(w.Find("offlineText")->ActiveInHierarchy());
    EXPECT_EQ(w.Find("offlineText")->GetComponent<engine::Text>()->text,
              "无法连接服务器，排行榜暂时不能用");
    EXPECT_FALSE(w.Find("rankListPanel")->ActiveInHierarchy());
    w.Seconds(3);
    EXPECT_FALSE(w.Find("offlineText")->ActiveInHierarchy());
}

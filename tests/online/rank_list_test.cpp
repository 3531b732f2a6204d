/*
 * Checks the leaderboard panel against a scripted back-end: what its rows show, when it asks
 * again, how it takes failures and how keys move it. Online launches the game with a known player;
 * a test then sets the back-end's answers, opens the panel by its button and compares the rows on
 * screen and the recorded queries. The world's clock is moved by hand, because an opening within
 * twenty minutes of the last query reuses the rows already there. The panel must be closed between
 * openings, as Open clicks the button on the start screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameMain.h"
#include "online/ListItem.h"
#include "online/ScrollList.h"
#include "platform/clock/TimeSpan.h"
#include "platform/engine/ScrollView.h"
#include "support/ScriptedBackend.h"
#include "support/TestWorld.h"

using namespace Game;
using platform::LeaderboardEntry;
using platform::TimeSpan;
using testing_support::ScriptedBackend;
using testing_support::TestWorld;

namespace {

const platform::BackendUser kAnn{"u1", "ann"};

// Ranks count from 0 and scores fall by one from 1000, so the last entry of Board(100) has rank
// 99, name "p99" and score 901, and is shown as rank 100.
std::vector<LeaderboardEntry> Board(int count) {
    std::vector<LeaderboardEntry> board;
    for (int i = 0; i < count; ++i)
        board.push_back(
            {i, {"u" + std::to_string(i), "p" + std::to_string(i)}, static_cast<double>(1000 - i)});
    return board;
}

// A known player on the start screen of an online launch.
struct Online {
    // Comes before the world so that it is destroyed after it; the world's options hold a pointer
    // to it.
    ScriptedBackend backend;
    std::unique_ptr<TestWorld> world;

    Online() {
        // Set before the world is built, because the launch looks the user up and would otherwise
        // open the sign-up panel.
        backend.currentUser = kAnn;
        TestWorld::Options options;
        options.backend = &backend;
        world = std::make_unique<TestWorld>(options);
    }
    engine::Node& Panel() { return *world->Find("rankListPanel"); }
    ScrollList& List() { return *Panel().GetComponent<ScrollList>(); }
    // Clicks and then runs enough frames for the scripted answers to reach the screen, so rows can
    // be read straight after it.
    void Open() {
        ASSERT_TRUE(world->Click("RankButton"));
        world->Frames(3);  // the answer, the rows, the rows' texts
        ASSERT_TRUE(Panel().ActiveSelf());
    }
    void Close() {
        ASSERT_TRUE(world->Click("CloseRankButton"));
        world->Frame();
        ASSERT_FALSE(Panel().ActiveSelf());
    }
    // The rows as shown: rank, name, score and verified mark of each.
    std::vector<ScrollList::Row> Rows() {
        std::vector<ScrollList::Row> rows;
        const engine::Node& content = *List().content;
        for (int i = 0; i < content.ChildCount(); ++i) {
            const ListItem& item = *content.Child(i)->GetComponent<ListItem>();
            rows.push_back({item.textRank->text, item.textName->text, item.textScore->text,
                            item.textVerified->text == kVerifiedMark});
        }
        return rows;
    }
    // The own row has no verified mark here, so that field stays false and comparisons leave it
    // out too.
    ScrollList::Row OwnRow() {
        return {List().mRank->text, List().mName->text, List().mScore->text};
    }
};

TEST(RankList, ShowsTheBoardFromRankOneAndThePlayersOwnRow) {
    Online online;
    // Ranks 0 to 2 from the back-end appear as 1 to 3. The scores are doubles: 12.5 keeps its
    // fraction, while 512 and 0 are shown without one.
    online.backend.leaderboard = {
        {0, {"u7", "张伟的冒险者"}, 512, true}, {1, kAnn, 12.5}, {2, {"u9", "x"}, 0}};
    online.backend.aroundMe = {{1, kAnn, 12.5}};
    online.Open();

    const std::vector<ScrollList::Row> expected = {
        {"1", "张伟的冒险者", "512", true}, {"2", "ann", "12.5"}, {"3", "x", "0"}};
    EXPECT_EQ(online.Rows(), expected);
    EXPECT_EQ(online.OwnRow(), (ScrollList::Row{"2", "ann", "12.5"}));

    ASSERT_EQ(online.backend.leaderboardQueries.size(), 1u);
    ASSERT_EQ(online.backend.aroundMeQueries.size(), 1u);
    // The two queries differ only in their limit: 100 entries for the board and a single one for
    // the player's own row.
    for (const auto& [query, limit] : {std::pair{online.backend.leaderboardQueries[0], 100},
                                       std::pair{online.backend.aroundMeQueries[0], 1}}) {
        EXPECT_EQ(query.statistic, "world_allTime");
        EXPECT_EQ(query.memberType, "_User");
        EXPECT_EQ(query.version, -1);
        EXPECT_EQ(query.skip, 0);
        EXPECT_EQ(query.limit, limit);
        EXPECT_EQ(query.selectKeys, std::vector<std::string>{"username"});
    }
}

TEST(RankList, AShorterAnswerRemovesTheExtraRowsAndAnEmptyOneRemovesAll) {
    Online online;
    online.backend.leaderboard = Board(100);
    // Rank 41 counted from 0, which the own row shows as 42. It is set only once, and the later
    // empty answers must leave it standing.
    online.backend.aroundMe = {{41, kAnn, 7}};
    online.Open();
    ASSERT_EQ(online.Rows().size(), 100u);
    EXPECT_EQ(online.Rows().back(), (ScrollList::Row{"100", "p99", "901"}));
    online.Close();

    for (const size_t count : {37u, 0u}) {
        SCOPED_TRACE(count);
        // Just over the twenty minutes since the last query; without this the opening would show
        // the old rows and never see the new board.
        online.world->Clock().Advance(TimeSpan{21 * TimeSpan::kTicksPerMinute});
        online.backend.leaderboard = Board(static_cast<int>(count));
        online.backend.aroundMe.clear();  // no entry: the own row keeps its texts
        online.Open();
        EXPECT_EQ(online.Rows().size(), count);
        EXPECT_EQ(online.OwnRow(), (ScrollList::Row{"42", "ann", "7"}));
        online.Close();
    }
}

TEST(RankList, QueriesAtMostEveryTwentyMinutesUnlessANewHighScoreCame) {
    Online online;
    online.backend.leaderboard = Board(3);
    // Reads the count afresh at each call, so it can be used before and after an opening.
    auto queries = [&] { return online.backend.leaderboardQueries.size(); };

    online.Open();
    online.Close();
    online.world->Clock().Advance(TimeSpan{19 * TimeSpan::kTicksPerMinute});
    online.Open();
    EXPECT_EQ(queries(), 1u);
    online.Close();

    // Makes 21 minutes since the first query. The opening at 19 minutes asked nothing, so it did
    // not restart the wait.
    online.world->Clock().Advance(TimeSpan{2 * TimeSpan::kTicksPerMinute});
    online.Open();
    EXPECT_EQ(queries(), 2u);
    online.Close();

    // What the settlement does on a new high score.
    online.world->Game().rankfreshTime = platform::DateTime::MinValue();
    // The clock has not moved since the last query, so it is the reset time alone that brings on
    // the third one.
    online.Open();
    EXPECT_EQ(queries(), 3u);
}

TEST(RankList, AFailedQueryIsLoggedKeepsTheRowsAndWaitsLikeAGoodOne) {
    Online online;
    online.backend.leaderboard = Board(5);
    online.Open();
    online.Close();

    online.world->Clock().Advance(TimeSpan{21 * TimeSpan::kTicksPerMinute});
    online.backend.leaderboardError = ScriptedBackend::Fail();
    online.Open();
    EXPECT_TRUE(online.world->Log().Contains("排行榜查询出错"));
    EXPECT_EQ(online.Rows().size(), 5u);
    EXPECT_TRUE(online.backend.aroundMeQueries.size() == 1u);  // the failed one asked no more
    online.Close();

    // With the error gone a new query would succeed. Only 10 minutes have passed since the failed
    // one but 31 since the good one, so a count still at 2 shows that the failure restarted the
    // wait.
    online.backend.leaderboardError.reset();
    online.world->Clock().Advance(TimeSpan{10 * TimeSpan::kTicksPerMinute});
    online.Open();
    EXPECT_EQ(online.backend.leaderboardQueries.size(), 2u);
}

// The board's answer is shown before the own entry is known, so an error in the second query
// cannot take the four rows away.
TEST(RankList, TheOwnEntryFailingKeepsTheNewRows) {
    Online online;
    online.backend.leaderboard = Board(4);
    online.backend.aroundMeError = ScriptedBackend::Fail();
    online.Open();
    EXPECT_EQ(online.Rows().size(), 4u);
    EXPECT_TRUE(online.world->Log().Contains("排行榜查询出错"));
}

TEST(RankList, KeysScrollItAndEscapeClosesIt) {
    Online online;
    online.backend.leaderboard = Board(100);
    online.Open();
    auto& scroll = *online.Panel().Find("view")->GetComponent<engine::ScrollView>();
    // Pressing and releasing take a frame each, so a repeated key counts as a new press every
    // time.
    auto press = [&](engine::KeyCode key) {
        online.world->scene.GetInput().KeyDown(key);
        online.world->Frame();
        online.world->scene.GetInput().KeyUp(key);
        online.world->Frame();
    };
    EXPECT_EQ(scroll.offset, 0);
    press(engine::KeyCode::UpArrow);
    EXPECT_EQ(scroll.offset, 0);  // already at the top
    press(engine::KeyCode::DownArrow);
    EXPECT_EQ(scroll.offset, scroll.rowHeight);
    press(engine::KeyCode::PageDown);
    // The offset was one row before PageDown, so taking that row off leaves the length of one
    // page.
    const float page = scroll.offset - scroll.rowHeight;
    EXPECT_GT(page, 5 * scroll.rowHeight);
    press(engine::KeyCode::PageUp);
    EXPECT_EQ(scroll.offset, scroll.rowHeight);
    // A page is more than 5 rows, so 30 presses would cover over 150 of the 100 rows: the offset
    // is sure to run into its lower limit.
    for (int i = 0; i < 30; ++i) press(engine::KeyCode::PageDown);
    // The limit is the height of all rows less the visible height, which is a page plus one row.
    // If 8 rows were visible, a page would be 7 and the last offset 92 rows.
    EXPECT_EQ(scroll.offset, 100 * scroll.rowHeight - (page + scroll.rowHeight));  // the last row
    press(engine::KeyCode::Escape);
    EXPECT_FALSE(online.Panel().ActiveSelf());
}

TEST(RankList, OfflineTheButtonDoesNotOpenIt) {
    ScriptedBackend backend;
    // Has to be set before the world is built, since the launch is what contacts the back-end and
    // settles that the game is offline.
    backend.initializeError = ScriptedBackend::Fail();
    TestWorld::Options options;
    options.backend = &backend;
    TestWorld w(options);
    // The click itself succeeds even offline; what must not follow is the panel opening or a query
    // being sent.
    ASSERT_TRUE(w.Click("RankButton"));
    w.Frames(2);
    EXPECT_FALSE(w.Find("rankListPanel")->ActiveSelf());
    EXPECT_TRUE(backend.leaderboardQueries.empty());
}

}  // namespace

/*
 * Checks that changing floors replaces the old one completely, and that a blocked step leaves the
 * turn state alone. The fixture plays a floor into a used state and keeps references to one old
 * tile and one old coin. After the change the new floor is checked first, while the old objects
 * still exist, and then a frame is run to see them go.
 */
#include <gtest/gtest.h>

#include <string>

#include "DungeonTestKit.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"
#include "platform/engine/Object.h"

namespace dungeon_test {
namespace {

using Game::MapControler;
using testing_support::TestWorld;

// A floor that has been played on for a while: counters running, the field built.
class FloorChange : public ::testing::Test {
protected:
    void SetUp() override {
        w.StartRun();
        BuildFloor(w, 11, 3);
        // Values other than zero, so that the reset to 0 can be seen.
        w.Map().curEnemyLastCount = 17;
        w.Map().addEnemyCount = 4;
        w.Map().GenerateDis();
        oldTile = w.Map().groundList.front();
        oldCoin = w.Map().GetObjectFromMap(CoinCell().first, CoinCell().second);
        ASSERT_TRUE(oldCoin);
    }
    std::pair<int, int> CoinCell() const {
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j)
                if (w.Map().IsCoin(i, j)) return {i, j};
        // No coin on the floor; SetUp then stops unless the lookup still yields an object.
        return {-1, -1};
    }
    // Call this before ExpectOldFloorGoneNextFrame: it reads the old tile's coordinates, and that
    // reference is empty once the frame has run.
    void ExpectFreshFloor(int floor) {
        const MapControler& map = w.Map();
        EXPECT_EQ(w.Hero().floor, floor);
        EXPECT_EQ(std::make_pair(w.Hero().cur_x, w.Hero().cur_y), std::make_pair(32, 32));
        EXPECT_EQ(map.curEnemyLastCount, 0);
        EXPECT_EQ(map.addEnemyCount, 0);
        // The tables were emptied first: only this floor is in them.
        EXPECT_EQ(map.coinCount, w.Hero().coinEachFloor);
        EXPECT_EQ(CountCells(map, RT::Coin), w.Hero().coinEachFloor);
        // Records left from floor 3 would break this limit: a floor has at least floor + 63 of
        // them, so floors 3 and 4 together would give 133 or more against 69.
        EXPECT_LE(map.roomList.size(), static_cast<size_t>(floor + 65));
        EXPECT_EQ(map.groundList.size(), map.groundMap.size());
        // Destroying the old tiles must not catch the new ones, which are made in the same frame.
        for (const Game::Ground* tile : map.groundList)
            EXPECT_FALSE(tile->GetNode().IsDestroyRequested());
        EXPECT_NE(map.GetGroundFromMap(oldTile->I, oldTile->J), oldTile.Get());
        EXPECT_FALSE(w.Game().onLoad);
    }
    void ExpectOldFloorGoneNextFrame() {
        // Still there for the rest of the frame in which the new floor was built.
        ASSERT_TRUE(oldTile);
        ASSERT_TRUE(oldCoin);
        EXPECT_TRUE(oldTile->GetNode().IsDestroyRequested());
        EXPECT_TRUE(oldCoin->GetNode().IsDestroyRequested());
        w.Frame();
        EXPECT_FALSE(oldTile);
        EXPECT_FALSE(oldCoin);
        EXPECT_EQ(w.GridProblems(), "");
    }
    TestWorld w;
    // These references turn false when their object is gone, which a plain pointer could not show.
    engine::Ref<Game::Ground> oldTile;
    engine::Ref<Game::DungeonObjBase> oldCoin;
};

TEST_F(FloorChange, NextLevelStartsAFreshFloorOneDeeper) {
    w.Game().onLoad = true;
    // Away from the start cell, so that the return to column 32 is visible.
    w.Hero().cur_x = 40;
    w.Map().NextLevel();
    ExpectFreshFloor(4);
    ExpectOldFloorGoneNextFrame();
}

TEST_F(FloorChange, FirstLevelStartsARunOnFloorOne) {
    w.Hero().hp = 0;
    w.Map().FirstLevel();
    ExpectFreshFloor(1);
    EXPECT_EQ(w.Hero().hp, Config::BeginHP);
    ExpectOldFloorGoneNextFrame();
}

TEST(Steps, ABlockedStepMovesNeitherTheCountersNorTheField) {
    TestWorld w;
    w.LoadFloor({"#H..#"}, 10, 10);
    w.Step(Dir::R);
    w.Step(Dir::R);
    ASSERT_EQ(w.Hero().cur_x, 13);
    EXPECT_EQ(w.Map().curEnemyLastCount, 2);
    const auto field = w.Map().MAPDistance;
    EXPECT_EQ(w.Map().GetDistance(11, 10), 2);

    w.Step(Dir::R);  // into the rock
    EXPECT_EQ(w.Hero().cur_x, 13);
    EXPECT_EQ(w.Map().curEnemyLastCount, 2);
    EXPECT_EQ(w.Map().MAPDistance, field);
}

}  // namespace
}  // namespace dungeon_test

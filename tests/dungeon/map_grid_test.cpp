/*
 * Checks the map's basic tables: cell contents, the objects entered on cells, the tiles below them
 * and the keys that index them. A small walled room is loaded for most tests, with the hero on (1,
 * 1) and open floor on (2, 1) and (3, 1). Outside coordinates are tried past each of the four
 * edges. The distance field is built by stepping, so a test that reads it has to step first.
 */
#include <gtest/gtest.h>

#include <utility>

#include "DungeonTestKit.h"
#include "dungeon/Ground.h"

namespace dungeon_test {
namespace {

using Game::MapControler;
using testing_support::TestWorld;

class MapGrid : public ::testing::Test {
protected:
    void SetUp() override {
        w.LoadFloor({"#####",  //
                     "#H..#",  //
                     "#####"},
                    0, 0);
        // The tests count log lines from here, so loading the floor must not add to them.
        w.Log().Clear();
    }
    TestWorld w;
};

TEST_F(MapGrid, GridSetOutsideTheGridLogsAndChangesNothing) {
    const auto before = w.Map().MAP;
    for (auto [i, j] : {std::pair{64, 10}, {-1, 0}, {0, -1}, {10, 64}}) {
        w.Map().GridSet(i, j, static_cast<int32_t>(RT::Ground));
    }
    EXPECT_EQ(w.Log().Count("OUT OF BOUNDS!"), 4);
    EXPECT_EQ(w.Map().MAP, before);

    // Column 63 is the last one inside: the write takes effect and the log count stays at 4.
    w.Map().GridSet(63, 10, static_cast<int32_t>(RT::Ground));
    EXPECT_EQ(w.Map().GetRoomType(63, 10), RT::Ground);
    EXPECT_EQ(w.Log().Count("OUT OF BOUNDS!"), 4);
}

TEST_F(MapGrid, OutsideCoordinatesAreFarAndNeverGround) {
    // Without a field GetDistance gives 999 everywhere, so the values below would prove nothing
    // about the edges.
    w.Step(Dir::R);  // the first step builds the field
    for (auto [i, j] : {std::pair{-1, 5}, {64, 0}, {5, 64}, {0, -1}}) {
        EXPECT_EQ(w.Map().GetDistance(i, j), 999) << i << "," << j;
        EXPECT_FALSE(w.Map().IsGround(i, j)) << i << "," << j;
    }
    EXPECT_TRUE(w.Map().IsGround(1, 1));  // the cell the hero left
    EXPECT_FALSE(w.Map().IsGround(0, 0));
}

TEST_F(MapGrid, WhoMayEnterACell) {
    struct Case {
        RT content;
        bool hero, enemy, stopsCoin;
    };
    // Stairs and items admit the hero and let a coin pass, but keep enemies out.
    const Case cases[] = {
        {RT::Nothing, false, false, true}, {RT::Ground, true, true, false},
        {RT::Coin, true, true, false},     {RT::Shop, false, false, true},
        {RT::Stair, true, false, false},   {RT::Enemy, false, false, true},
        {RT::Item, true, false, false},
    };
    MapControler& map = w.Map();
    for (const Case& c : cases) {
        // Each content overwrites the previous one on the same cell.
        map.SetMapData(3, 1, c.content);
        EXPECT_EQ(map.CanWalk(3, 1), c.hero) << static_cast<int>(c.content);
        EXPECT_EQ(map.EnemyCanWalk(3, 1), c.enemy) << static_cast<int>(c.content);
        EXPECT_EQ(map.GetPosCanShot(3, 1), c.stopsCoin) << static_cast<int>(c.content);
        EXPECT_EQ(map.IsGround(3, 1), c.content == RT::Ground);
        EXPECT_EQ(map.IsCoin(3, 1), c.content == RT::Coin);
        EXPECT_EQ(map.IsStair(3, 1), c.content == RT::Stair);
    }
}

TEST_F(MapGrid, ClearingACellLeavesNoEntryEvenOverATile) {
    MapControler& map = w.Map();
    Game::Ground* tile = w.TileAt(2, 1);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(map.GetObjectFromMap(2, 1), tile);

    map.SetObjectMap(2, 1, nullptr);
    // The lookup does not fall back to the tile, although one lies on this cell.
    EXPECT_EQ(map.GetObjectFromMap(2, 1), nullptr);
    EXPECT_EQ(map.GetGroundFromMap(2, 1), tile);  // the tile table is not touched
}

TEST_F(MapGrid, SettingAnObjectReplacesTheEntry) {
    MapControler& map = w.Map();
    AttackSpy& first = PlaceSpy(w, 2, 1, RT::Enemy);
    AttackSpy& second = PlaceSpy(w, 2, 1, RT::Shop);
    EXPECT_EQ(map.GetObjectFromMap(2, 1), &second);
    // The key of (2, 1) is 2 * 64 + 1 = 129; both lookups must find the same entry.
    EXPECT_EQ(map.GetObjectFromMapByKey(MapControler::Key(2, 1)), &second);

    // An object on its way out is not entered; the cell is left without an entry.
    w.scene.Destroy(first.GetNode());
    map.SetObjectMap(2, 1, &first);
    // The second spy's entry is gone as well, not kept in place of the refused one.
    EXPECT_EQ(map.GetObjectFromMap(2, 1), nullptr);
}

TEST(MapKeys, ConsecutiveRowsOfAColumnAreConsecutiveKeys) {
    EXPECT_EQ(MapControler::Key(0, 0), 0);
    EXPECT_EQ(MapControler::Key(0, 63), 63);
    EXPECT_EQ(MapControler::Key(1, 0), 64);
    // 63 * 64 + 63, the highest key on the grid.
    EXPECT_EQ(MapControler::Key(63, 63), 4095);
}

TEST(MapStart, TheFieldDoesNotExistBeforeTheFirstStep) {
    TestWorld w;
    w.StartRun();
    EXPECT_FALSE(w.Map().MAP.empty());
    EXPECT_TRUE(w.Map().MAPDistance.empty());
    // The start cell would be 0 in a built field; with an empty one the answer is the same 999 as
    // outside the grid.
    EXPECT_EQ(w.Map().GetDistance(32, 32), 999);
}

}  // namespace
}  // namespace dungeon_test

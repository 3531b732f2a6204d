/*
 * Checks the map's walking distances against a second, slower computation of the same field, then
 * checks what a thrown coin and a blast do to the grid. The field tests place the hero by writing
 * its coordinates, so GenerateDis has to be called afterwards, before GetDistance is read. The
 * shot and blast tests compare grid content, tile count and recorded hits before and after the
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DungeonTestKit.h"
#include "actors/Coin.h"
#include "dungeon/Ground.h"

namespace dungeon_test {
namespace {

using Game::MapControler;
using testing_support::TestWorld;

// The field written out plainly from its definition, to hold the map's version against.
std::vector<std::vector<int>> ReferenceField(const MapControler& map, int px, int py) {
    // Ground and coins can be walked through; other contents, stairs and items included, are
    // blocked here.
    auto open = [&](int i, int j) {
        const RT rt = map.GetRoomType(i, j);
        return rt == RT::Ground || rt == RT::Coin;
    };
    std::vector<std::vector<int>> d(64, std::vector<int>(64));
    // Two starting values: 99 for an open cell not reached yet, 99999 for a blocked one. The
    // sweeps lower only the first kind.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) d[i][j] = open(i, j) ? 99 : 99999;
    // Set after the fill, so the hero's cell is 0 even when it holds something blocked.
    d[px][py] = 0;
    // Outside the grid counts as unreached: 99 + 1 is not below 99, so the border lowers nothing.
    auto value = [&](int i, int j) {
        return (i < 0 || j < 0 || i >= 64 || j >= 64) ? 99 : d[i][j];
    };
    // Updates are made in place, in rising i and j, so distances run ahead through a straight line
    // in one sweep but go back one cell per sweep. The cell 14 back therefore needs 14 of the 20
    // sweeps. On winding paths the sweep count and scan order can affect the result, so they
    // belong to the definition.
    for (int sweep = 0; sweep < 20; ++sweep) {
        // Half open: with the hero on 25 the window covers 11 to 38, fourteen cells back and
        // thirteen ahead.
        for (int i = px - 14; i < px + 14; ++i) {
            for (int j = py - 14; j < py + 14; ++j) {
                if (i < 0 || j < 0 || i >= 64 || j >= 64 || !open(i, j)) continue;
                int best = value(i - 1, j);
                best = std::min(best, value(i + 1, j));
                best = std::min(best, value(i, j - 1));
                best = std::min(best, value(i, j + 1));
                // An open cell whose neighbours are all unreached keeps 99, since 100 is no
                // improvement.
                if (best + 1 < d[i][j]) d[i][j] = best + 1;
            }
        }
    }
    return d;
}

TEST(DistanceField, MatchesItsDefinitionOnGeneratedFloors) {
    TestWorld w;
    MapControler& map = w.Map();
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        BuildFloor(w, seed, 1 + static_cast<int>(seed % 4));
        // A generator of its own, so picking cells draws nothing from the map's stream.
        engine::Rng pick(seed * 31);
        // The hero on cells all over the floor, on whatever it may stand on.
        for (int n = 0; n < 12; ++n) {
            const Game::Ground* tile = nullptr;
            // A tile can lie under something the hero may not enter, so draw again until CanWalk
            // accepts the cell.
            do {
                const int index = pick.Next(static_cast<int>(map.groundList.size()));
                tile = map.GetGroundByIndex(index);
            } while (!map.CanWalk(tile->I, tile->J));
            w.Hero().cur_x = tile->I;
            w.Hero().cur_y = tile->J;
            map.GenerateDis();
            const auto expected = ReferenceField(map, tile->I, tile->J);
            for (int i = 0; i < 64; ++i)
                for (int j = 0; j < 64; ++j)
                    ASSERT_EQ(map.GetDistance(i, j), expected[i][j])
                        << "seed " << seed << " hero " << tile->I << "," << tile->J << " cell " << i
                        << "," << j;
        }
    }
}

TEST(DistanceField, MatchesItsDefinitionWhereTheWindowLeavesTheGrid) {
    TestWorld w;
    std::vector<std::string> open(64, std::string(64, '.'));
    // Indexed row first: the rocks are cells (20, 20), (22, 21) and (3, 50). The first two lie
    // close to the hero position (21, 21), the third inside the window of (2, 61).
    open[20][20] = open[21][22] = open[50][3] = '#';
    w.LoadFloor(open, 0, 0);
    // The first four windows cross at least one border, for example -14 to 13 on both axes for (0,
    // 0). The one around (21, 21) stays inside.
    for (auto [px, py] : {std::pair{0, 0}, {63, 63}, {2, 61}, {40, 5}, {21, 21}}) {
        w.Hero().cur_x = px;
        w.Hero().cur_y = py;
        w.Map().GenerateDis();
        const auto expected = ReferenceField(w.Map(), px, py);
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j)
                ASSERT_EQ(w.Map().GetDistance(i, j), expected[i][j])
                    << "hero " << px << "," << py << " cell " << i << "," << j;
    }
}

TEST(DistanceField, CountsStepsAlongACorridor) {
    TestWorld w;
    w.LoadFloor({"#H...#",  //
                 "###.##",  //
                 "###..#"},
                10, 10);
    w.Map().GenerateDis();
    const MapControler& map = w.Map();
    EXPECT_EQ(map.GetDistance(11, 10), 0);
    EXPECT_EQ(map.GetDistance(12, 10), 1);
    EXPECT_EQ(map.GetDistance(13, 10), 2);
    EXPECT_EQ(map.GetDistance(14, 10), 3);
    EXPECT_EQ(map.GetDistance(13, 11), 3);
    // Down the side branch: (13, 10) is 2, (13, 11) is 3, (13, 12) is 4, so this cell is 5.
    EXPECT_EQ(map.GetDistance(14, 12), 5);
    EXPECT_EQ(map.GetDistance(10, 10), 99999);  // rock
}

TEST(DistanceField, ReachesFourteenCellsBackAndThirteenAhead) {
    TestWorld w;
    w.LoadFloor({std::string(20, '.') + "H" + std::string(20, '.')}, 5, 30);  // hero on 25
    w.Map().GenerateDis();
    const MapControler& map = w.Map();
    EXPECT_EQ(map.GetDistance(25 - 14, 30), 14);
    // Open floor just past the window keeps 99, although the way to it is clear.
    EXPECT_EQ(map.GetDistance(25 - 15, 30), 99);
    EXPECT_EQ(map.GetDistance(25 - 20, 30), 99);
    EXPECT_EQ(map.GetDistance(25 + 13, 30), 13);
    EXPECT_EQ(map.GetDistance(25 + 14, 30), 99);
}

TEST(DistanceField, CellsEnemiesCannotEnterAreBlocked) {
    TestWorld w;
    w.LoadFloor({"H.S.e.>.i.#."}, 10, 10);
    w.Map().GenerateDis();
    const MapControler& map = w.Map();
    for (int i : {12, 14, 16, 18, 20}) EXPECT_EQ(map.GetDistance(i, 10), 99999) << i;
    EXPECT_EQ(map.GetDistance(11, 10), 1);
    // Column 13 is open but shut in by the shop on 12 and the enemy on 14. Column 21 is within the
    // window, which ends at 23, so its 99 also comes from being cut off.
    EXPECT_EQ(map.GetDistance(13, 10), 99);  // cut off behind the shop
    EXPECT_EQ(map.GetDistance(21, 10), 99);
}

TEST(DistanceField, TheHerosCellIsZeroWhateverItHolds) {
    for (char content : {'c', '>', 'i'}) {
        TestWorld w;
        w.LoadFloor({std::string(".") + content + "."}, 10, 10);
        w.Hero().cur_x = 11;
        w.Hero().cur_y = 10;
        w.Map().GenerateDis();
        EXPECT_EQ(w.Map().GetDistance(11, 10), 0) << content;
        // The field spreads from the hero's cell even when that cell is one enemies cannot enter.
        EXPECT_EQ(w.Map().GetDistance(12, 10), 1) << content;
    }
}

class Shots : public ::testing::Test {
protected:
    TestWorld w;
};

// The returned cell is the first one outside the grid, such as (-1, 5) for a throw to the left
// from (0, 5).
TEST_F(Shots, AThrowOffTheGridStopsPastTheEdgeAndDoesNothing) {
    struct Case {
        int hi, hj;
        Dir dir;
        std::pair<int, int> stop;
    };
    const Case cases[] = {{0, 5, Dir::L, {-1, 5}},
                          {63, 5, Dir::R, {64, 5}},
                          {5, 0, Dir::U, {5, -1}},
                          {5, 63, Dir::D, {5, 64}}};
    for (const Case& c : cases) {
        w.LoadFloor({"."}, c.hi, c.hj);
        w.Hero().cur_x = c.hi;
        w.Hero().cur_y = c.hj;
        // A copy, so that a change made by the shot would show in the comparison.
        const auto grid = w.Map().MAP;
        const size_t tiles = w.Map().groundList.size();
        EXPECT_EQ(w.Map().Shot(c.dir), c.stop);
        EXPECT_EQ(w.Map().MAP, grid);
        EXPECT_EQ(w.Map().groundList.size(), tiles);
    }
}

TEST_F(Shots, NoDirectionNoShot) {
    w.LoadFloor({"H#"}, 10, 10);
    EXPECT_EQ(w.Map().Shot(Dir::None), std::nullopt);
    EXPECT_EQ(w.Map().GetRoomType(11, 10), RT::Nothing);
}

TEST_F(Shots, ACoinFliesOverCoinsItemsAndStairsToTheFirstShop) {
    w.LoadFloor({"Hci>..#"}, 10, 10);
    AttackSpy& shop = PlaceSpy(w, 15, 10, RT::Shop);
    EXPECT_EQ(w.Map().Shot(Dir::R), std::make_pair(15, 10));
    // The hit carries the cells flown: 15 - 10 = 5.
    EXPECT_EQ(shop.hits, std::vector<int>{5});
    EXPECT_EQ(w.Ascii(10, 10, 7, 1), std::vector<std::string>{"Hci>.S#"});
}

TEST_F(Shots, AnAdjacentEnemyIsHitFromOneCell) {
    w.LoadFloor({"...",  //
                 "...",  //
                 ".H."},
                10, 10);
    AttackSpy& enemy = PlaceSpy(w, 11, 11, RT::Enemy);
    EXPECT_EQ(w.Map().Shot(Dir::U), std::make_pair(11, 11));
    EXPECT_EQ(enemy.hits, std::vector<int>{1});
}

TEST_F(Shots, RockFourCellsAwayIsDugOpen) {
    w.LoadFloor({"#H...#"}, 10, 10);
    EXPECT_EQ(w.Map().Shot(Dir::R), std::make_pair(15, 10));
    EXPECT_EQ(w.Map().GetRoomType(15, 10), RT::Ground);
    Game::Ground* tile = w.Map().groundList.back();
    // The new tile's wait equals the distance flown, 15 - 11 = 4.
    EXPECT_EQ(std::make_tuple(tile->I, tile->J, tile->wait), std::make_tuple(15, 10, 4));
    EXPECT_EQ(w.TileAt(15, 10), tile);
    EXPECT_EQ(w.Map().GetRoomType(16, 10), RT::Nothing);  // only the struck cell opens
}

// The blast covers cells at most two steps from its centre, counted along rows and columns. From
// (0, 0) that leaves (0, 0), (1, 0), (2, 0), (0, 1), (0, 2) and (1, 1).
TEST(Blast, AtTheCornerOnlyTheSixCellsInsideTheGridAreTreated) {
    TestWorld w;
    w.LoadFloor({"c###.",  //
                 "#####",  //
                 "####H"},
                0, 0);
    AttackSpy& enemy = PlaceSpy(w, 1, 1, RT::Enemy);
    // Counted after the spy is placed, so the difference is the blast's own work: four rock cells
    // opened.
    const size_t tiles = w.Map().groundList.size();
    w.Map().Boom(0, 0);
    w.Frame();

    EXPECT_EQ(w.Ascii(0, 0, 5, 4), (std::vector<std::string>{"c..#.",  //
                                                             ".e###",  //
                                                             ".###H",  //
                                                             "#####"}));
    EXPECT_EQ(enemy.hits, std::vector<int>{1});
    EXPECT_EQ(w.Map().groundList.size(), tiles + 4);
    for (auto [i, j] : {std::pair{1, 0}, {2, 0}, {0, 1}, {0, 2}}) {
        ASSERT_NE(w.TileAt(i, j), nullptr);
        EXPECT_EQ(w.TileAt(i, j)->seen, 2);
        EXPECT_EQ(w.TileAt(i, j)->Look(), 2);
    }
    // The coin in the centre of the blast is still there.
    EXPECT_NE(w.CoinAt(0, 0), nullptr);
}

}  // namespace
}  // namespace dungeon_test

/*
 * Checks what a generated floor holds and where, by reading the finished grid back through its
 * cell types and object table. CellsOf turns the grid into lists of coordinates, OutsideSquare
 * measures them against a centre, and CheckSnake follows the linked segments so that the
 * whole-floor test can tell them from other enemies. Two fixtures load an open room, one for
 * laying enemies by hand and one for letting them arrive by step count. The other tests call one
 * placing method on a small drawn room, or ask a floor for more coins than it can hold. Floor
 * number and counters are set on the hero and the map before the call that reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DungeonTestKit.h"
#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Shop.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"

namespace dungeon_test {
namespace {

using Game::Enemy;
using Game::MapControler;
using testing_support::TestWorld;
using EnemyType = Config::EnemyType;
using ShopType = Config::ShopType;

// One axis beyond half is enough, and the edge still counts as inside. With centre 32 and half 5,
// columns and rows 27 to 37 form the square, so (37, 37) is inside and (38, 32) is outside.
bool OutsideSquare(int i, int j, int ci, int cj, int half) {
    return std::abs(i - ci) > half || std::abs(j - cj) > half;
}

// The list is a snapshot, so a caller may change the cells while it loops over the result, as the
// split test does.
std::vector<std::pair<int, int>> CellsOf(const MapControler& map, RT content) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < map.MAX_I; ++i)
        for (int j = 0; j < map.MAX_J; ++j)
            if (map.GetRoomType(i, j) == content) cells.push_back({i, j});
    return cells;
}

// Checks the snake of a fresh floor and returns its segments, head first.
std::set<const Enemy*> CheckSnake(const TestWorld& w, int floor) {
    std::vector<const Enemy*> heads;
    for (auto [i, j] : CellsOf(w.Map(), RT::Enemy))
        if (w.EnemyAt(i, j)->type == EnemyType::SnakeHead) heads.push_back(w.EnemyAt(i, j));
    std::set<const Enemy*> segments;
    // The chain can be walked only from a single head. ASSERT macros need a void function, so the
    // failure is added by hand and an empty set goes back; the caller then counts any segments
    // among the other enemies.
    if (heads.size() != 1) {
        ADD_FAILURE() << heads.size() << " snake heads";
        return segments;
    }
    const Enemy* head = heads.front();
    EXPECT_TRUE(OutsideSquare(head->I, head->J, 32, 32, 10));
    // The body must run straight from the head towards higher J in the same column: a head on (50,
    // 12) is followed by (50, 13), (50, 14) and so on.
    int row = head->J;
    for (const Enemy* s = head; s; s = s->snakeNext.Get(), ++row) {
        segments.insert(s);
        EXPECT_EQ(std::make_pair(s->I, s->J), std::make_pair(head->I, row));
        EXPECT_EQ(s->type, s == head ? EnemyType::SnakeHead : EnemyType::SnakeBody);
        EXPECT_EQ(s->hp, std::min(floor, 9));
    }
    // The set holds distinct segments. Floor 1 gives 3, floor 4 gives 6, and floor 8 is the first
    // to reach the cap of 10.
    EXPECT_EQ(segments.size(), static_cast<size_t>(std::min(floor + 2, 10)));
    return segments;
}

TEST(FloorPopulation, AFreshFloorHoldsItsFixedSetAwayFromTheStart) {
    TestWorld w;
    // The floors straddle the limits checked below: Shield may appear from 3, Split from 4, and at
    // 8 the snake has its full length.
    for (int floor : {1, 2, 3, 4, 8}) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("floor " + std::to_string(floor) + " seed " + std::to_string(seed));
            BuildFloor(w, seed, floor);
            const MapControler& map = w.Map();
            EXPECT_EQ(w.GridProblems(), "");

            const auto coins = CellsOf(map, RT::Coin);
            EXPECT_EQ(coins.size(), 25u);
            for (auto [i, j] : coins) EXPECT_TRUE(OutsideSquare(i, j, 32, 32, 5)) << i << "," << j;

            std::map<ShopType, int> shops;
            for (auto [i, j] : CellsOf(map, RT::Shop)) {
                ++shops[w.ShopAt(i, j)->shopType];
                // Stricter than OutsideSquare, since both axes must be 5 or more away. A shop on
                // (40, 33) is far off by column but fails by row, so rows and columns 28 to 36
                // stay free of shops along their whole length.
                EXPECT_TRUE(std::abs(i - 32) >= 5 && std::abs(j - 32) >= 5) << i << "," << j;
            }
            EXPECT_EQ(shops[ShopType::Gem], 1);
            EXPECT_EQ(shops[ShopType::Damage], 2);
            EXPECT_EQ(shops[ShopType::Bank], 2);
            // Indexing the map adds a missing type with a count of 0, so an absent shop type
            // compares as 0 here.
            EXPECT_EQ(shops[ShopType::Quiter], 0);
            EXPECT_TRUE(shops[ShopType::Health] == 3 || shops[ShopType::Health] == 4);
            EXPECT_TRUE(shops[ShopType::Brightness] == 1 || shops[ShopType::Brightness] == 2);
            EXPECT_TRUE(shops[ShopType::Slower] == 1 || shops[ShopType::Slower] == 2);

            const auto stairs = CellsOf(map, RT::Stair);
            ASSERT_EQ(stairs.size(), 1u);
            EXPECT_TRUE(OutsideSquare(stairs[0].first, stairs[0].second, 32, 32, 18));

            const auto items = CellsOf(map, RT::Item);
            EXPECT_LE(items.size(), 1u);
            for (auto [i, j] : items) EXPECT_TRUE(OutsideSquare(i, j, 32, 32, 10));

            const auto snake = CheckSnake(w, floor);
            int others = 0;
            for (auto [i, j] : CellsOf(map, RT::Enemy)) {
                const Enemy* e = w.EnemyAt(i, j);
                // Snake segments stand on the grid as ordinary enemy cells, so they are left out
                // by pointer. On floor 4 the grid holds 6 segments and 4 others.
                if (snake.contains(e)) continue;
                ++others;
                EXPECT_TRUE(OutsideSquare(i, j, 32, 32, 5)) << i << "," << j;
                EXPECT_FALSE(floor < 3 && e->type == EnemyType::Shield);
                EXPECT_FALSE(floor < 4 && e->type == EnemyType::Split);
                EXPECT_FALSE(floor == 1 && e->type == EnemyType::Gold && e->hp > 2);
            }
            EXPECT_EQ(others, floor);
        }
    }
}

// Enemies laid one by one on the cells of an open room.
class EnemyKinds : public ::testing::Test {
protected:
    // A character's position in its line gives i and the line gives j, both counted from the load
    // origin. The room spans 20 to 29 each way, with the hero on (20, 20).
    void SetUp() override {
        std::vector<std::string> room(10, std::string(10, '.'));
        room[0][0] = 'H';
        w.LoadFloor(room, 20, 20);
    }
    // Column 20 is skipped because the hero stands in it, which leaves 9 columns of 10 cells, 90
    // enemies. Each call uses the same cells again, so a result is examined before the next call.
    std::vector<const Enemy*> Lay(int floor, int addEnemyCount) {
        w.Hero().floor = floor;
        w.Map().addEnemyCount = addEnemyCount;
        std::vector<const Enemy*> laid;
        for (int i = 21; i < 30; ++i) {
            for (int j = 20; j < 30; ++j) {
                w.Map().AddEnemy(i, j);
                laid.push_back(w.EnemyAt(i, j));
            }
        }
        return laid;
    }
    TestWorld w;
};

TEST_F(EnemyKinds, KindAndPointsFollowTheFloorAndTheReinforcements) {
    struct Case {
        int floor, added;
        std::set<EnemyType> kinds;
        int normalMin, normalMax;
    };
    // The Normal ranges run from floor - 1, but at least 1, to floor + 1, raised by 2 for 12
    // reinforcements and by 8 for 50. Floor 4 gives 3 to 5, and with 50 added 11 to 13.
    const Case cases[] = {
        {1, 0, {EnemyType::Normal, EnemyType::Gold}, 1, 2},
        {2, 12, {EnemyType::Normal, EnemyType::Gold}, 3, 5},
        {3, 0, {EnemyType::Normal, EnemyType::Gold, EnemyType::Shield}, 2, 4},
        {4, 0, {EnemyType::Normal, EnemyType::Gold, EnemyType::Shield, EnemyType::Split}, 3, 5},
        {4, 50, {EnemyType::Normal, EnemyType::Shield, EnemyType::Split}, 11, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("floor " + std::to_string(c.floor) + " added " + std::to_string(c.added));
        std::set<EnemyType> kinds;
        for (const Enemy* e : Lay(c.floor, c.added)) {
            kinds.insert(e->type);
            switch (e->type) {
                case EnemyType::Gold:
                    // Reinforcements do not raise Gold: on floor 2 with 12 added it stays within 1
                    // to 3 while Normal has 3 to 5.
                    EXPECT_GE(e->hp, std::max(c.floor - 1, 1));
                    EXPECT_LE(e->hp, c.floor + 1);
                    break;
                case EnemyType::Split:
                    EXPECT_GE(e->hp, c.floor - 1);
                    EXPECT_LE(e->hp, c.floor + 1);
                    break;
                case EnemyType::Normal:
                    EXPECT_GE(e->hp, c.normalMin);
                    EXPECT_LE(e->hp, c.normalMax);
                    break;
                default:
                    break;
            }
        }
        // Every kind the floor allows turns up among 90 enemies, and no other.
        if (c.normalMax <= 9) {
            // The last row, with normalMax 13, is held only to the subset check below: a kind may
            // be missing there, but Gold must not appear.
            EXPECT_EQ(kinds, c.kinds);
        }
        for (EnemyType k : kinds) EXPECT_TRUE(c.kinds.contains(k)) << static_cast<int>(k);
    }
}

class TimedEnemies : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> room(21, std::string(31, '.'));
        room[10][15] = 'H';
        w.LoadFloor(room, 10, 10);  // the hero on (25, 20)
    }
    TestWorld w;
};

TEST_F(TimedEnemies, OneArrivesOnTheStepAfterTheInterval) {
    // The step counts below rest on this interval, so a different value stops the test here.
    ASSERT_EQ(w.Hero().oftenReds, 42);
    for (int step = 1; step <= 42; ++step) w.Step(step % 2 ? Dir::R : Dir::L);
    EXPECT_EQ(CountCells(w.Map(), RT::Enemy), 0);
    EXPECT_EQ(w.Map().curEnemyLastCount, 42);

    // Step 43 finds the counter at 42, brings the enemy and sets the counter back to 0; step 44
    // only counts up to 1.
    w.Step(Dir::L);
    EXPECT_EQ(CountCells(w.Map(), RT::Enemy), 1);
    EXPECT_EQ(w.Map().curEnemyLastCount, 0);
    EXPECT_EQ(w.Map().addEnemyCount, 1);

    w.Step(Dir::R);
    EXPECT_EQ(w.Map().curEnemyLastCount, 1);
    EXPECT_EQ(w.Map().addEnemyCount, 1);
}

// The room spans columns 10 to 40 and rows 10 to 30, 651 cells. The barred 13 x 13 square takes
// 169, leaving 482 for 40 enemies, and 40 distinct cells show that none landed on another.
TEST_F(TimedEnemies, TheyArriveOutsideTheSquareAroundTheHero) {
    for (int n = 0; n < 40; ++n) w.Map().AddOneEnemy();
    const auto enemies = CellsOf(w.Map(), RT::Enemy);
    EXPECT_EQ(enemies.size(), 40u);
    for (auto [i, j] : enemies) EXPECT_TRUE(OutsideSquare(i, j, 25, 20, 6)) << i << "," << j;
    EXPECT_EQ(w.GridProblems(), "");
}

TEST(TimedEnemiesOnASmallFloor, ANoFitIsLoggedAndSkipped) {
    TestWorld w;
    // The farthest cell, (15, 10), is only 5 from the hero on (10, 10), so the whole room lies
    // within the barred distance of 6.
    w.LoadFloor({"H....."}, 10, 10);
    w.Map().AddOneEnemy();
    EXPECT_EQ(CountCells(w.Map(), RT::Enemy), 0);
    EXPECT_TRUE(w.Log().Contains("no cell for a timed enemy"));
}

TEST(SplitChildren, NeverMoreThanTwoAndOnlyOnFreeCells) {
    TestWorld w;
    w.LoadFloor({".....",  //
                 ".....",  //
                 ".....",  //
                 "....H"},
                10, 10);
    for (int round = 0; round < 20; ++round) {
        // All nine cells around and including (12, 11) are free and the hero on (14, 13) is
        // outside them, so exactly two children must fit each round.
        w.Map().AddEnemySplit(2, 12, 11);
        const auto children = CellsOf(w.Map(), RT::Enemy);
        ASSERT_EQ(children.size(), 2u);
        for (auto [i, j] : children) {
            EXPECT_LE(std::abs(i - 12), 1);
            EXPECT_LE(std::abs(j - 11), 1);
            EXPECT_EQ(w.EnemyAt(i, j)->type, EnemyType::Split);
            EXPECT_EQ(w.EnemyAt(i, j)->hp, 2);
            // Cell type and object are cleared together to keep the grid and the object table in
            // step. Left in place, the children would raise the next round's count above two.
            w.Map().SetMapData(i, j, RT::Ground);  // make room for the next round
            w.Map().SetObjectMap(i, j, nullptr);
        }
    }
}

TEST(SplitChildren, WallsAndTheHeroLeaveNoRoom) {
    TestWorld w;
    w.LoadFloor({"###",  //
                 "#H#",  //
                 "###"},
                10, 10);
    w.Map().AddEnemySplit(3, 11, 11);
    EXPECT_EQ(CountCells(w.Map(), RT::Enemy), 0);
}

TEST(CoinDrops, CoinsLandOnlyOnFreeCellsNearTheFall) {
    TestWorld w;
    //            column 89012345
    w.LoadFloor({"........",  // row 8
                 ".#Sc#...",  //
                 ".#H.e...",  // row 10: the enemy falls on (12, 10)
                 ".#.>#...",  //
                 "..i....."},
                8, 8);
    const auto before = w.Ascii(8, 8, 8, 5);
    // By row from 8 to 12, columns 10 to 14 give 5 + 2 + 4 + 3 + 4 = 18, counting the enemy's own
    // cell, which is emptied before the drop.
    const int freeNear = 18;           // the free cells of the 5 x 5 square around (12, 10)
    w.EnemyAt(12, 10)->isDead = true;  // the dying enemy has left its cell
    w.Map().SetMapData(12, 10, RT::Ground);
    w.Map().SetObjectMap(12, 10, nullptr);
    w.Map().AddCoinDrop(40, 12, 10);

    const auto after = w.Ascii(8, 8, 8, 5);
    int dropped = 0;
    for (size_t r = 0; r < after.size(); ++r) {
        for (size_t c = 0; c < after[r].size(); ++c) {
            // The first picture still shows the enemy, whose cell has been emptied since. Reading
            // it as free lets a coin land there and keeps the vanished enemy from counting as a
            // change.
            const char was = before[r][c] == 'e' ? '.' : before[r][c];
            if (after[r][c] == was) continue;
            EXPECT_EQ(was, '.') << "a coin on an occupied cell " << c << "," << r;
            const int i = static_cast<int>(c) + 8, j = static_cast<int>(r) + 8;
            EXPECT_EQ(after[r][c], 'c');
            // Only the column needs checking, as the picture covers rows 8 to 12, all within 2 of
            // row 10.
            EXPECT_LE(std::abs(i - 12), 2);
            ASSERT_NE(w.CoinAt(i, j), nullptr);
            EXPECT_EQ(w.CoinAt(i, j)->GetNode().Parent(), MapControler::GetObjectRoot());
            ++dropped;
        }
    }
    EXPECT_GT(dropped, 0);
    EXPECT_LE(dropped, freeNear);
    EXPECT_EQ(w.GridProblems(), "");
}

TEST(CoinDrops, NothingIsDroppedWhenNothingIsOwed) {
    TestWorld w;
    w.LoadFloor({"H...."}, 10, 10);
    w.Map().AddCoinDrop(0, 12, 10);
    EXPECT_EQ(CountCells(w.Map(), RT::Coin), 0);
}

TEST(FloorGuard, AFloorThatCannotHoldItsCoinsIsRebuiltThenKept) {
    TestWorld w;
    BuildFloor(w, 5, 1);
    w.Hero().coinEachFloor = 5000;  // more coins than any floor has cells
    // Messages from the first, ordinary build are dropped, so the counts below belong to NextLevel
    // alone.
    w.Log().Clear();
    w.Hero().floor = 1;
    w.Map().NextLevel();

    EXPECT_TRUE(w.Log().Contains("floor rebuilt: no cell for the coins"));
    // Rebuilding may be logged repeatedly, but the floor must be accepted exactly once, which
    // shows that the retries end.
    EXPECT_EQ(w.Log().Count("floor kept: no cell for the coins"), 1);
    // The floor is playable all the same: it has its way down and as many coins as fit.
    EXPECT_EQ(CountCells(w.Map(), RT::Stair), 1);
    // The counter must follow the coins really placed, not the 5000 asked for.
    EXPECT_EQ(w.Map().coinCount, CountCells(w.Map(), RT::Coin));
    EXPECT_GT(w.Map().coinCount, 100);
    EXPECT_FALSE(w.Game().onLoad);
    w.Frame();
    EXPECT_EQ(w.GridProblems(), "");
}

}  // namespace
}  // namespace dungeon_test

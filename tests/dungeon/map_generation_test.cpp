#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <set>
#include <string>
#include <utility>

#include "DungeonTestKit.h"
#include "dungeon/Ground.h"

namespace dungeon_test {
namespace {

using Game::MapControler;
using testing_support::TestWorld;
using Cell = std::pair<int, int>;

// Shops, enemies and the rest stand on floor, so whatever is not Nothing counts. InGrid comes
// first, so no outside coordinate reaches GetRoomType.
bool IsFloor(const MapControler& map, int i, int j) {
    return map.InGrid(i, j) && map.GetRoomType(i, j) != RT::Nothing;
}

std::set<Cell> FloorCells(const MapControler& map) {
    std::set<Cell> cells;
    for (int i = 0; i < map.MAX_I; ++i)
        for (int j = 0; j < map.MAX_J; ++j)
            if (IsFloor(map, i, j)) cells.insert({i, j});
    return cells;
}

// Spreads over the four side neighbours; diagonal contact does not connect. A cell enters the set
// when it is queued, so it is queued once. The start is taken as floor without a check.
std::set<Cell> ReachableFrom(const MapControler& map, Cell start) {
    std::set<Cell> seen{start};
    std::queue<Cell> open;
    open.push(start);
    while (!open.empty()) {
        auto [i, j] = open.front();
        open.pop();
        for (Cell next : {Cell{i - 1, j}, Cell{i + 1, j}, Cell{i, j - 1}, Cell{i, j + 1}})
            if (IsFloor(map, next.first, next.second) && seen.insert(next).second) open.push(next);
    }
    return seen;
}

// The cells of every record, clipped to the grid.
std::set<Cell> RecordedCells(const MapControler& map) {
    std::set<Cell> cells;
    for (const Game::Room& r : map.roomList)
        for (int i = r.x; i < r.x + r.w; ++i)
            for (int j = r.y; j < r.y + r.h; ++j)
                if (map.InGrid(i, j)) cells.insert({i, j});
    return cells;
}

TEST(FloorLayout, EveryGeneratedFloorKeepsTheLayoutRules) {
    TestWorld w;
    for (auto [floor, seeds] : {std::pair{1, 16}, {5, 8}}) {
        for (uint64_t seed = 1; seed <= static_cast<uint64_t>(seeds); ++seed) {
            SCOPED_TRACE("floor " + std::to_string(floor) + " seed " + std::to_string(seed));
            // Otherwise a RoomNum line from an earlier seed could satisfy the check below.
            w.Log().Clear();
            BuildFloor(w, seed, floor);
            const MapControler& map = w.Map();

            // Floor 1 has 64 to 66 records, floor 5 has 68 to 70.
            EXPECT_GE(map.roomList.size(), static_cast<size_t>(floor + 63));
            EXPECT_LE(map.roomList.size(), static_cast<size_t>(floor + 65));
            for (int i = 30; i <= 34; ++i)
                for (int j = 30; j <= 34; ++j) EXPECT_TRUE(IsFloor(map, i, j)) << i << "," << j;

            const std::set<Cell> floorCells = FloorCells(map);
            // The search walks on floor only, so equal sets mean that no floor cell is cut off
            // from the start.
            EXPECT_EQ(ReachableFrom(map, {32, 32}), floorCells);
            // Rooms are recorded whole and corridors by their far end; clipped, all is floor.
            const std::set<Cell> recorded = RecordedCells(map);
            // std::includes needs both ranges sorted, which std::set provides. The test runs one
            // way only, because the cells along a corridor before its far end need not be in a
            // record.
            EXPECT_TRUE(std::includes(floorCells.begin(), floorCells.end(), recorded.begin(),
                                      recorded.end()));

            // One tile per floor cell, made column by column.
            ASSERT_EQ(map.groundList.size(), floorCells.size());
            for (size_t k = 1; k < map.groundList.size(); ++k) {
                const Game::Ground* a = map.groundList[k - 1];
                const Game::Ground* b = map.groundList[k];
                // Strictly rising keys also rule out two tiles on one cell.
                EXPECT_LT(MapControler::Key(a->I, a->J), MapControler::Key(b->I, b->J));
            }
            // The number logged is the count of floor cells, not of room records.
            EXPECT_TRUE(w.Log().Contains("RoomNum:" + std::to_string(floorCells.size())));
            EXPECT_EQ(w.GridProblems(), "");
        }
    }
}

TEST(FloorLayout, TheStartRoomIsTheFirstRecord) {
    TestWorld w;
    BuildFloor(w, 3, 1);
    const Game::Room& start = w.Map().roomList.front();
    EXPECT_EQ(start.x, 30);
    EXPECT_EQ(start.y, 30);
    EXPECT_EQ(start.w, 5);
    EXPECT_EQ(start.h, 5);
    // The centre of the start room: 30 + 5 / 2 = 32 on both axes.
    EXPECT_EQ(std::make_pair(w.Map().start_i, w.Map().start_j), std::make_pair(32, 32));
}

// The generator's pieces, laid one at a time on an empty grid from a chosen cursor. The seed is
// picked so that the documented draws come out as the case needs.
class LayoutPieces : public ::testing::Test {
protected:
    // Also called inside the loops below, to give each case a grid of rock again.
    void SetUp() override {
        w.LoadFloor({}, 0, 0);  // all rock
        w.Log().Clear();
    }
    // The first seed whose stream, read in the documented order, satisfies `wanted`.
    static uint64_t SeedWhere(const std::function<bool(engine::Rng&)>& wanted) {
        // There is no upper limit, so a condition that no seed meets would never return. Each seed
        // is tried on a new generator, read from its first draw.
        for (uint64_t seed = 1;; ++seed) {
            engine::Rng probe(seed);
            if (wanted(probe)) return seed;
        }
    }
    void Cursor(int i, int j, Dir dir) {
        w.Map().cur_i = i;
        w.Map().cur_j = j;
        w.Map().curDir = dir;
    }
    std::set<Cell> Floor() const { return FloorCells(w.Map()); }
    static std::set<Cell> Rect(int x, int y, int width, int height) {
        std::set<Cell> cells;
        for (int i = x; i < x + width; ++i)
            for (int j = y; j < y + height; ++j) cells.insert({i, j});
        return cells;
    }
    TestWorld w;
};

TEST_F(LayoutPieces, ARoomIsLaidAgainstTheCursor) {
    // Width then height: small side, large side, pick; then a and b.
    auto room4x3b1 = [](engine::Rng& r) {
        // Both sides are drawn even though the pick uses one of them; skipping a draw would shift
        // the later ones.
        const int ws = r.Next(3, 5), wl = r.Next(6, 9), wp = r.Next(2);
        const int hs = r.Next(3, 5), hl = r.Next(6, 9), hp = r.Next(2);
        const int width = wp == 0 ? ws : wl, height = hp == 0 ? hs : hl;
        // The value of a is not needed, but it has to be drawn so that the next draw is b.
        r.Next(width);
        return width == 4 && height == 3 && r.Next(height) == 1;
    };
    struct Case {
        Dir dir;
        int firstColumn;
    };
    // Four columns wide, the room going left fills 16 to 19 and ends beside the cursor column 20,
    // while the one going right fills 20 to 23 and begins on it. With b = 1 the top row is 25 - 1
    // = 24.
    for (Case c : {Case{Dir::L, 16}, Case{Dir::R, 20}}) {
        SetUp();
        w.Map().roomList.clear();
        w.Map().random = engine::Rng(SeedWhere(room4x3b1));
        Cursor(20, 25, c.dir);
        w.Map().BuildNewRoom();

        EXPECT_EQ(Floor(), Rect(c.firstColumn, 24, 4, 3));
        const Game::Room& laid = w.Map().roomList.back();
        EXPECT_EQ(std::make_tuple(laid.x, laid.y, laid.w, laid.h, laid.numberBranch),
                  std::make_tuple(c.firstColumn, 24, 4, 3, 1));
        EXPECT_EQ(w.Map().oldDir, c.dir);
        // The next piece grows from the room's far edge.
        const int farColumn = c.dir == Dir::L ? c.firstColumn : c.firstColumn + 3;
        EXPECT_EQ(w.Map().cur_i, farColumn);
        // The row is only bounded, as it may be any of the room's three: 24, 25 or 26.
        EXPECT_GE(w.Map().cur_j, 24);
        EXPECT_LE(w.Map().cur_j, 26);
    }
}

TEST_F(LayoutPieces, ACorridorCarvesItsLengthPlusOneAndRecordsItsFarEnd) {
    struct Case {
        Dir dir;
        int len;
        int di, dj;
    };
    const Case cases[] = {
        {Dir::L, 2, -1, 0}, {Dir::R, 3, 1, 0}, {Dir::U, 7, 0, -1}, {Dir::D, 5, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        SetUp();
        w.Map().roomList.clear();
        w.Map().random = engine::Rng(SeedWhere([&](engine::Rng& r) {
            // The long length is drawn first, even when k then chooses 2 or 3.
            const int longLen = r.Next(4, 8), k = r.Next(3);
            return (k == 0 ? 2 : k == 1 ? 3 : longLen) == c.len;
        }));
        Cursor(30, 30, c.dir);
        w.Map().BuildNewCorridor();

        std::set<Cell> line;
        // Both ends are included: length 2 to the left from column 30 carves 30, 29 and 28, and
        // the record is the single cell (28, 30).
        for (int k = 0; k <= c.len; ++k) line.insert({30 + c.di * k, 30 + c.dj * k});
        EXPECT_EQ(Floor(), line);
        const Game::Room& end = w.Map().roomList.back();
        const Cell far{30 + c.di * c.len, 30 + c.dj * c.len};
        EXPECT_EQ(std::make_tuple(end.x, end.y, end.w, end.h, end.numberBranch),
                  std::make_tuple(far.first, far.second, 1, 1, 1));
        // The cursor ends on the recorded cell.
        EXPECT_EQ(std::make_pair(w.Map().cur_i, w.Map().cur_j), far);
    }
}

TEST_F(LayoutPieces, PiecesPastTheBorderAreClippedCellByCell) {
    w.Map().BuildRoom(62, 10, 4, 2);
    EXPECT_EQ(Floor(), Rect(62, 10, 2, 2));
    // The room spans columns 62 to 65. Columns 64 and 65 are outside, so over two rows four cells
    // are logged and the other four are carved.
    EXPECT_EQ(w.Log().Count("OUT OF BOUNDS!"), 4);
}

// A stream that stands still (no generator the game makes, only an edited record's) would draw
// the same refused place or direction for ever: the layout gives up on it, and the game goes
// on from a fresh stream rather than hang.
TEST(FloorLayout, AStreamThatStandsStillIsRefusedAndTheGameDrawsAgain) {
    TestWorld w;
    w.Map().random.SetState({0, 0});
    w.Map().FirstLevel();
    EXPECT_EQ(w.Map().floorsRefused, 1);
    EXPECT_TRUE(w.Map().HasFloor());
    EXPECT_GE(w.Map().roomList.size(), size_t{64});
    EXPECT_EQ(w.Log().Count("floor refused: its random stream lays out no floor"), 1);
}

TEST_F(LayoutPieces, ACursorNearTheBorderMovesToAnotherRecord) {
    MapControler& map = w.Map();
    // Leaves just the two records added below to choose from, so the column can be checked
    // exactly.
    map.roomList.clear();
    map.AddRoom(30, 30, 5, 5, -1);
    map.AddRoom(1, 20, 1, 1, 1);  // a corridor end too close to the left border
    map.curDir = Dir::L;
    map.SetCurGenPos(1, 3);
    EXPECT_EQ(map.cur_i, 30);  // the left edge of the only record that passes
    EXPECT_GE(map.cur_j, 30);
    EXPECT_LE(map.cur_j, 34);
}

TEST_F(LayoutPieces, OpeningOneCellAppendsItsTile) {
    w.LoadFloor({"H."}, 10, 10);
    MapControler& map = w.Map();
    const size_t tiles = map.groundList.size();
    map.CreateOneRoom(12, 10, 3);

    EXPECT_EQ(map.GetRoomType(12, 10), RT::Ground);
    ASSERT_EQ(map.groundList.size(), tiles + 1);
    Game::Ground* tile = map.groundList.back();
    EXPECT_EQ(std::make_tuple(tile->I, tile->J, tile->wait), std::make_tuple(12, 10, 3));
    EXPECT_EQ(map.GetGroundFromMap(12, 10), tile);
    // A cell with nothing on it has its tile in the object table too, so both lookups give the
    // same pointer.
    EXPECT_EQ(map.GetObjectFromMap(12, 10), tile);
    EXPECT_EQ(tile->GetNode().Parent(), &map.GetNode());
}

TEST_F(LayoutPieces, ADiamondOpensRockAndLightsWhatWasThere) {
    w.LoadFloor({"H"}, 20, 14);  // far from the diamond, so no light reaches it
    MapControler& map = w.Map();
    // Radius 1 opens the centre and its four side neighbours, without a delay.
    map.CreateRoom(20, 22, 1, 0);
    const std::set<Cell> diamond{{20, 21}, {19, 22}, {20, 22}, {21, 22}, {20, 23}};
    std::set<Cell> expected = diamond;
    // The hero's own cell is the only other floor on this grid.
    expected.insert({20, 14});
    EXPECT_EQ(Floor(), expected);
    w.Frame();
    for (Cell c : diamond) {
        const Game::Ground* tile = w.TileAt(c.first, c.second);
        EXPECT_EQ(tile->seen, 2);
        EXPECT_EQ(tile->Look(), 2);  // remembered, though never lit
    }

    // A diamond over floor only marks it seen, once the delay has passed.
    Game::Ground* tile = w.TileAt(20, 23);
    // Undo the mark left by the first diamond, so that the second one's can be seen.
    tile->seen = 0;
    const size_t tiles = map.groundList.size();
    // Radius 0 is the single cell (20, 23). It is floor already, so the tile count stays the same.
    map.CreateRoom(20, 23, 0, 2);
    EXPECT_EQ(map.groundList.size(), tiles);
    w.Seconds(0.1);
    EXPECT_EQ(tile->seen, 0);
    w.Seconds(0.1);
    EXPECT_EQ(tile->seen, 2);
}

}  // namespace
}  // namespace dungeon_test

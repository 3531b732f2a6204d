#include "dungeon/Ground.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DungeonTestKit.h"
#include "core/NotificationCenter.h"
#include "platform/engine/SpriteRenderer.h"

namespace dungeon_test {
namespace {

using testing_support::TestWorld;

// One character per look: 'a'/'b' lit (even/odd), 'r' remembered, '#' dark, 'g' glimpsed;
// ' ' where there is no tile.
std::vector<std::string> Looks(const TestWorld& w, int i0, int j0, int width, int height) {
    std::vector<std::string> rows;
    for (int j = j0; j < j0 + height; ++j) {
        std::string row;
        for (int i = i0; i < i0 + width; ++i) {
            const Game::Ground* tile = w.TileAt(i, j);
            row += tile ? "abr#g"[tile->Look()] : ' ';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> OpenRoom(int width, int height) {
    return std::vector<std::string>(static_cast<size_t>(height),
                                    std::string(static_cast<size_t>(width), '.'));
}

TEST(GroundLight, ARadiusOfThreeLightsTwentyOneCellsAndGlimpsesSixteen) {
    TestWorld w;
    auto room = OpenRoom(9, 9);
    room[4][4] = 'H';
    w.LoadFloor(room, 6, 6);  // the hero on (10, 10), an even cell
    ASSERT_EQ(w.Hero().sightRadius, 3);
    EXPECT_EQ(Looks(w, 6, 6, 9, 9), (std::vector<std::string>{
                                        "#########",
                                        "###ggg###",
                                        "##gbabg##",
                                        "#gbababg#",
                                        "#gababag#",
                                        "#gbababg#",
                                        "##gbabg##",
                                        "###ggg###",
                                        "#########",
                                    }));
}

TEST(GroundLight, EveryTileShowsTheSpriteOfItsLook) {
    TestWorld w;
    w.LoadFloor({"H.#..."}, 10, 10);
    for (int i : {10, 11, 13, 14, 15}) {
        const Game::Ground* tile = w.TileAt(i, 10);
        const auto* sprite = tile->GetNode().GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(sprite->sprite, tile->splist[static_cast<size_t>(tile->Look())]) << i;
    }
    EXPECT_EQ(w.TileAt(10, 10)->splist[0], "tileLitA");
    EXPECT_EQ(w.TileAt(10, 10)->splist[4], "tileGlimpsed");
}

class GroundOverTime : public ::testing::Test {
protected:
    void SetUp() override {
        //           column 0123456789012
        w.LoadFloor({"#.....H.....#"}, 0, 10);
    }
    std::string Row() const { return Looks(w, 0, 10, 13, 1)[0]; }
    TestWorld w;
};

TEST_F(GroundOverTime, ATileChangesItsLookAFifthOfASecondAfterAStep) {
    EXPECT_EQ(Row(), " ##gababag## ");
    w.Step(Dir::L);
    w.Seconds(0.15);
    EXPECT_EQ(Row(), " ##gababag## ");
    w.Seconds(0.1);
    EXPECT_EQ(Row(), " #gbababrg## ");
}

TEST_F(GroundOverTime, SeenTilesAreRememberedAndGlimpsedOnesStayGlimpsed) {
    for (int k = 0; k < 3; ++k) w.Step(Dir::L);  // the hero ends on column 3
    w.Seconds(0.3);
    // Column 9 was only ever glimpsed; 6 to 8 were lit and are remembered.
    EXPECT_EQ(Row(), " bababrrrg## ");
    for (int k = 0; k < 2; ++k) w.Step(Dir::R);
    w.Seconds(0.3);
    // Lit once, a tile is remembered on the rim (column 2) and beyond it (column 1).
    EXPECT_EQ(Row(), " rrbababrg## ");
    EXPECT_EQ(w.TileAt(9, 10)->seen, 1);
}

TEST_F(GroundOverTime, AShotOpenedTileStaysDarkWhileTheCoinFlies) {
    w.Map().CreateOneRoom(12, 10, 4);  // as a coin thrown four cells would
    w.Map().CreateOneRoom(8, 9, 2);    // and two cells, into the light
    w.Frame();
    EXPECT_EQ(w.TileAt(8, 9)->Look(), 3);
    w.Seconds(0.15);
    EXPECT_EQ(w.TileAt(8, 9)->Look(), 3);
    w.Seconds(0.05);
    EXPECT_EQ(w.TileAt(8, 9)->Look(), 1);  // lit, odd
    EXPECT_EQ(w.TileAt(12, 10)->Look(), 3);
    EXPECT_EQ(w.TileAt(12, 10)->seen, 0);
}

TEST_F(GroundOverTime, AKeyRelightsOnlyTheTilesThatWereThereWhenItCame) {
    w.Step(Dir::L);                  // the hero on column 5
    w.Map().CreateOneRoom(5, 9, 4);  // a cell opened beside it just after the key
    w.Seconds(0.25);                 // the key's relight has come and gone
    EXPECT_EQ(w.TileAt(5, 9)->Look(), 3);
    w.Seconds(0.1);
    EXPECT_EQ(w.TileAt(5, 9)->Look(), 0);  // lit, even
}

TEST_F(GroundOverTime, AWiderLightReachesNewTilesWithoutAStep) {
    w.Hero().sightRadius = 4;
    Game::NotificationCenter::Get().PostDispatchEvent(Game::ENotificationMsgType::EUpdateGround);
    w.Seconds(0.15);
    EXPECT_EQ(Row(), " ##gababag## ");
    w.Seconds(0.1);
    EXPECT_EQ(Row(), " #gbabababg# ");
}

TEST_F(GroundOverTime, ABlockedStepStillRelightsTheTiles) {
    w.LoadFloor({"H."}, 0, 10);
    EXPECT_EQ(w.TileAt(1, 10)->Look(), 1);
    w.Hero().sightRadius = 1;  // so that the press has something to show
    w.Step(Dir::L);            // against the edge of the grid
    w.Seconds(0.3);
    EXPECT_EQ(w.Hero().cur_x, 0);
    EXPECT_EQ(w.TileAt(1, 10)->Look(), 2);
}

// The light may leave at once what the last relight lit (the hero put elsewhere): those tiles
// are relit all the same, and remembered.
TEST_F(GroundOverTime, ARelightReachesTheTilesTheLastOneLitWhereverTheLightHasGone) {
    auto relight = [this] {
        Game::NotificationCenter::Get().PostDispatchEvent(
            Game::ENotificationMsgType::EUpdateGround);
        w.Seconds(0.25);
    };
    relight();
    EXPECT_EQ(Row(), " ##gababag## ");
    w.Hero().cur_x = 11;
    relight();
    EXPECT_EQ(Row(), " ##grrrrrbab ");
    w.Hero().cur_x = 1;
    relight();
    EXPECT_EQ(Row(), " babrrrrrrrr ");
}

}  // namespace
}  // namespace dungeon_test

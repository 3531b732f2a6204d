#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Node.h"
#include "platform/engine/SpriteRenderer.h"
#include "scene/WallFaces.h"
#include "support/TestWorld.h"

using Game::WallFaces;
using testing_support::TestWorld;

namespace {

// What the walls drawn round a floor look like, cell by cell: 'F' a brick face, 'T' the top
// of the wall, 'f' and 't' the same dimmed, '.' no wall. Only drawn nodes count.
std::vector<std::string> Drawn(const TestWorld& w, int i0, int j0, int width, int height) {
    std::vector<std::string> rows(static_cast<size_t>(height),
                                  std::string(static_cast<size_t>(width), '.'));
    const engine::Node& walls = *w.Find("Walls");
    for (int n = 0; n < walls.ChildCount(); ++n) {
        const engine::Node& node = *walls.Child(n);
        if (!node.ActiveSelf()) continue;
        const engine::Vec3 p = node.LocalPosition();
        const int i = static_cast<int>(std::lround(p.x)) + Game::Config::MAX_I / 2 - i0;
        const int j = Game::Config::MAX_J / 2 - static_cast<int>(std::lround(p.y)) - j0;
        if (i < 0 || j < 0 || i >= width || j >= height) continue;
        const auto& look = *node.GetComponent<engine::SpriteRenderer>();
        const bool face = look.sprite == WallFaces::kFace;
        const bool lit = look.color.r > 0.9f;
        rows[static_cast<size_t>(j)][static_cast<size_t>(i)] =
            face ? (lit ? 'F' : 'f') : (lit ? 'T' : 't');
    }
    return rows;
}

// The walls of the whole grid as the rule gives them, drawn as Drawn draws them: the rock
// round every tile the hero knows, a face where a known tile lies just below it, lit beside
// a lit tile.
std::vector<std::string> Expected(const Game::MapControler& map) {
    const int n = Game::Config::MAX_I;
    std::vector<std::string> rows(static_cast<size_t>(n), std::string(static_cast<size_t>(n), '.'));
    for (const Game::Ground* g : map.groundList) {
        if (g->seen == 0) continue;
        const bool lit = g->Look() == 0 || g->Look() == 1;
        for (int i = g->I - 1; i <= g->I + 1; ++i) {
            for (int j = g->J - 1; j <= g->J + 1; ++j) {
                if (!map.InGrid(i, j) || map.GetRoomType(i, j) != Game::Config::RoomType::Nothing)
                    continue;
                char& c = rows[static_cast<size_t>(j)][static_cast<size_t>(i)];
                const bool face = c == 'F' || c == 'f' || (i == g->I && j == g->J - 1);
                const bool wasLit = c == 'F' || c == 'T';
                c = face ? (lit || wasLit ? 'F' : 'f') : (lit || wasLit ? 'T' : 't');
            }
        }
    }
    return rows;
}

}  // namespace

// A corridor the hero has just entered: the rock round the cells he knows is wall, a brick
// face where the known floor lies below it; the rock beyond what he knows stays dark.
TEST(WallFaces, BorderTheKnownFloorAndFollowItWhenRockOpens) {
    TestWorld w;
    w.StartRunInWindow(540, 960);
    const int i0 = 20, j0 = 30;
    w.LoadFloor({"#################",  //
                 "#H..............#",  //
                 "#################"},
                i0, j0);
    w.Seconds(1);
    // The hero's light reaches three cells along the corridor and glimpses a fourth; the
    // rock that touches only the glimpsed cell is dimmed.
    const std::vector<std::string> expected{
        "TFFFFt...........",  //
        "T................",  //
        "TTTTTt...........",  //
    };
    EXPECT_EQ(Drawn(w, i0, j0, 17, 3), expected);

    // Five steps on, the first cells are only remembered: their walls dim.
    for (int n = 0; n < 5; ++n) w.Step(Game::Config::Dir::R);
    w.Seconds(1);
    const std::vector<std::string> walked{
        "tffFFFFFFFt......",  //
        "t................",  //
        "tttTTTTTTTt......",  //
    };
    EXPECT_EQ(Drawn(w, i0, j0, 17, 3), walked);

    // A coin thrown up opens the rock above the hero: that cell is floor now, with a wall
    // face above it.
    w.Throw(Game::Config::Dir::U);
    w.Seconds(1);
    ASSERT_TRUE(w.Map().IsGround(i0 + 6, j0));
    const std::vector<std::string> opened{
        ".....TFT.........",  //
        "tffFFF.FFFt......",  //
        "t................",  //
        "tttTTTTTTTt......",  //
    };
    EXPECT_EQ(Drawn(w, i0, j0 - 1, 17, 4), opened);
}

// On a generated floor the walls keep up with whatever changes it: in the frame after each
// event the walls drawn are exactly those of the floor the hero knows now, nothing left over
// from an earlier floor and nothing missing.
TEST(WallFaces, MatchTheKnownFloorThroughWalksThrowsAndNewFloors) {
    using Dir = Game::Config::Dir;
    TestWorld w;
    w.StartRun();
    const auto walk = [](TestWorld& t) {
        const Dir dirs[] = {Dir::R, Dir::D, Dir::L, Dir::U};
        for (int n = 0; n < 12; ++n) {
            if (n % 3 == 0) t.Throw(dirs[(n + 1) % 4]);
            t.Step(dirs[n % 4]);
            t.Seconds(0.3);
        }
    };
    const struct {
        const char* event;
        std::function<void(TestWorld&)> act;
    } events[] = {
        {"a walk with coins thrown", walk},
        {"the next floor", [](TestWorld& t) { t.Map().NextLevel(); }},
        {"a walk there", walk},
        {"a fresh run", [](TestWorld& t) { t.Map().FirstLevel(); }},
        {"the run left", [](TestWorld& t) { t.Map().LeaveFloor(); }},
    };
    for (const auto& e : events) {
        e.act(w);
        w.Frame();
        EXPECT_EQ(Drawn(w, 0, 0, Game::Config::MAX_I, Game::Config::MAX_J), Expected(w.Map()))
            << e.event;
    }
}

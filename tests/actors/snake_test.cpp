/*
 * Checks how chained enemies move, turn round, split and strike as one snake. Each segment links
 * through snakeNext to the one behind it, and the head leads while the bodies take the cells left
 * in front. Tests build the chain by hand, run presses through the world w and compare both the
 * segments' own coordinates and the grid. Floors load at origin (0, 0), so text columns and rows
 * are cell coordinates. Many checks turn on which segment is the head, since a stuck or cut snake
 * hands that role to another segment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/Enemy.h"
#include "actors/Player.h"
#include "dungeon/MapControler.h"
#include "support/TestWorld.h"

namespace {

using Game::Config;
using Game::Enemy;
using Dir = Config::Dir;
using Kind = Config::EnemyType;
using RT = Config::RoomType;

engine::Color ColourOf(Kind kind) {
    return Config::EnemyTypeColor[static_cast<size_t>(kind)];
}

class SnakeTest : public ::testing::Test {
protected:
    void SetUp() override { w.StartRun(); }

    // Places one segment whose link points towards the tail; null marks the end of the chain. The
    // default hp of 1 lets a single throw kill it. No frame runs here, so the caller decides when
    // the enemies start up.
    Enemy& Segment(int i, int j, Kind kind, Enemy* next, int hp = 1) {
        auto& e = w.Map().Spawn<Enemy>(w.Map().ObjEnemy, i, j, RT::Enemy);
        e.SetPosSnake(i, j, hp, kind, next);
        return e;
    }

    // A vertical snake with its head on top at (i, j), made from the tail up as the map makes
    // one. Returned head first.
    std::vector<Enemy*> Snake(int i, int j, int length) {
        std::vector<Enemy*> segments(static_cast<size_t>(length));
        Enemy* next = nullptr;
        // Going from the tail up means the segment behind already exists when it is linked. For
        // length 3 at (5, 1) the order is (5, 3), (5, 2), then the head.
        for (int k = length - 1; k >= 0; --k) {
            next = &Segment(i, j + k, k == 0 ? Kind::SnakeHead : Kind::SnakeBody, next);
            segments[static_cast<size_t>(k)] = next;
        }
        w.Frame();
        return segments;
    }

    // Compares the enemy's own coordinates and the grid's entry, because a move has to update both
    // and a mismatch would leave a ghost or an unreachable enemy.
    void ExpectAt(const Enemy* e, int i, int j) {
        EXPECT_EQ(e->I, i);
        EXPECT_EQ(e->J, j);
        EXPECT_EQ(w.EnemyAt(i, j), e) << "(" << i << ", " << j << ")";
    }

    int Sounds(const char* path) { return w.Audio().Count(path); }

    testing_support::TestWorld w;
};

TEST_F(SnakeTest, BodyFollowsIntoTheCellsLeftInFront) {
    w.LoadFloor({"#######",  //
                 "#H....#",  //
                 "#####.#",  //
                 "#####.#",  //
                 "#######"});
    const auto s = Snake(5, 1, 3);
    w.Step(Dir::R);
    // Each body takes the cell its leader had: the head goes from (5, 1) to (4, 1), the rest shift
    // up by one, and (5, 3) is vacated.
    ExpectAt(s[0], 4, 1);
    ExpectAt(s[1], 5, 1);
    ExpectAt(s[2], 5, 2);
    EXPECT_EQ(w.Map().GetRoomType(5, 3), RT::Ground);
    EXPECT_EQ(w.GridProblems(), "");
}

TEST_F(SnakeTest, HeadInADeadEndReversesTheSnake) {
    w.LoadFloor({"#######",  //
                 "#####.#",  //
                 "#####.#",  //
                 "#####.#",  //
                 "#H....#",  //
                 "#######"});
    const auto s = Snake(5, 1, 3);
    Enemy& head = *s[0];
    Enemy& mid = *s[1];
    Enemy& tail = *s[2];
    // The head at (5, 1) has rock on three sides and its own body below. Turning round uses up the
    // whole turn, so nobody changes cell.
    w.Step(Dir::R);
    EXPECT_EQ(head.type, Kind::SnakeBody);
    EXPECT_EQ(tail.type, Kind::SnakeHead);
    EXPECT_EQ(head.spriteRenderer->color, ColourOf(Kind::SnakeBody));
    EXPECT_EQ(tail.spriteRenderer->color, ColourOf(Kind::SnakeHead));
    // The links must flip along with the roles: tail to mid to head, with the old head now ending
    // the chain.
    EXPECT_EQ(tail.snakeNext.Get(), &mid);
    EXPECT_EQ(mid.snakeNext.Get(), &head);
    EXPECT_FALSE(head.snakeNext);
    ExpectAt(&head, 5, 1);
    ExpectAt(&tail, 5, 3);

    w.Step(Dir::L);  // everyone rests
    w.Step(Dir::R);  // the old tail leads
    ExpectAt(&tail, 5, 4);
    ExpectAt(&mid, 5, 3);
    ExpectAt(&head, 5, 2);
    EXPECT_EQ(w.GridProblems(), "");
}

TEST_F(SnakeTest, KillingTheMiddleCutsTheSnakeInTwo) {
    w.LoadFloor({"#######",  //
                 "#.....#",  //
                 "#H....#",  //
                 "#####.#",  //
                 "#######"});
    const auto s = Snake(5, 1, 3);
    Enemy& head = *s[0];
    Enemy& mid = *s[1];
    Enemy& tail = *s[2];
    // The hero stands in row 2, so the coin flies along it and hits the middle segment at (5, 2).
    w.Throw(Dir::R);
    ASSERT_TRUE(mid.isDead);
    // The part behind the cut needs a leader of its own, so the old tail becomes a head while the
    // front one keeps its role.
    EXPECT_EQ(tail.type, Kind::SnakeHead);
    EXPECT_EQ(head.type, Kind::SnakeHead);

    w.Step(Dir::R);
    // The tail, a head of its own now, moves first and takes the freed cell; the front head
    // goes round it, and the dead segment stays behind, pulled by nobody.
    ExpectAt(&tail, 5, 2);
    ExpectAt(&head, 4, 1);
    EXPECT_EQ(mid.J, 2);
    EXPECT_EQ(w.Map().GetRoomType(5, 1), RT::Ground);
    EXPECT_EQ(w.Map().GetRoomType(5, 3), RT::Ground);
    EXPECT_EQ(w.GridProblems(), "");
}

TEST_F(SnakeTest, LoneStuckHeadTurnsIntoAnInertBody) {
    // The head's four neighbours are rock; free cells lie around it for the coin it drops.
    w.LoadFloor({"###.....#",  //
                 "####.#.##",  //
                 "#H..#.#.#",  //
                 "####.#.##",  //
                 "###.....#"});
    Enemy& lone = Segment(5, 2, Kind::SnakeHead, nullptr);
    w.Frame();
    // With no segment behind it there is nobody to take over the lead, so turning round leaves a
    // single body.
    w.Step(Dir::R);
    EXPECT_EQ(lone.type, Kind::SnakeBody);

    w.Throw(Dir::R);  // opens the rock between the hero and the body
    ASSERT_EQ(w.Map().GetRoomType(4, 2), RT::Ground);
    const int hp = w.Hero().hp;
    const int strikes = Sounds("event:/enemyAtk");
    // The hero walks from (2, 2) to (4, 2), steps back and returns, so he comes beside the body
    // twice without being struck.
    for (Dir d : {Dir::R, Dir::R, Dir::L, Dir::R}) w.Step(d);
    ASSERT_EQ(w.Hero().cur_x, 4);
    ExpectAt(&lone, 5, 2);
    EXPECT_EQ(w.Hero().hp, hp);
    EXPECT_EQ(Sounds("event:/enemyAtk"), strikes);

    // It ate nothing and still gives one coin back.
    w.Throw(Dir::R);
    EXPECT_TRUE(lone.isDead);
    w.Seconds(0.2);
    int coins = 0;
    // The floor was loaded without coins, and the whole grid is scanned because the test does not
    // fix the cell where the drop lands.
    for (int32_t v : w.Map().MAP) coins += v == static_cast<int32_t>(RT::Coin);
    EXPECT_EQ(coins, 1);
}

class SnakeStrike : public SnakeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SnakeStrike, OnlyTheHeadStrikes) {
    const bool besideHead = GetParam();
    std::vector<std::string> rows{"#######",  //
                                  "###...#",  //
                                  "###.#.#",  //
                                  "###...#",  //
                                  "#######"};
    // Row 1 puts the hero level with the head at (5, 1), row 3 level with the tail at (5, 3); one
    // step right then makes them neighbours.
    rows[besideHead ? 1 : 3][3] = 'H';
    w.LoadFloor(rows);
    const auto s = Snake(5, 1, 3);
    const int strikes = Sounds("event:/enemyAtk");
    w.Step(Dir::R);  // next to the head at (5, 1), or to the tail at (5, 3)
    EXPECT_EQ(Sounds("event:/enemyAtk") - strikes, besideHead ? 1 : 0);
    // Only a strike from the head costs a coin, taking the purse from 3 to 2.
    EXPECT_EQ(w.Hero().hp, besideHead ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, SnakeStrike, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "BesideHead" : "BesideTail");
});

TEST_F(SnakeTest, ReversingALoopedChainStopsWithALogLine) {
    w.LoadFloor({"#####", "#H..#", "#####"});
    Enemy& a = Segment(2, 1, Kind::SnakeHead, nullptr);
    Enemy& b = Segment(3, 1, Kind::SnakeBody, &a);
    // Closes the loop, a to b to a. It has to be set afterwards because b did not exist when a was
    // made.
    a.snakeNext = &b;
    a.ChangeSnakeDir(nullptr);
    EXPECT_EQ(w.Log().Count("============换头出问题了！"), 1);
    // The walk along the chain must end by itself and leave neither segment marked as still
    // turning.
    EXPECT_FALSE(a.inChangeDir);
    EXPECT_FALSE(b.inChangeDir);
}

TEST_F(SnakeTest, RestoredLinkWaitsAFrameAndTakesOnlyAnEnemy) {
    w.LoadFloor({"######",  //
                 "#H.c.#",  //
                 "######"});
    Enemy& front = Segment(4, 1, Kind::SnakeHead, nullptr);
    Enemy& behind = Segment(2, 1, Kind::SnakeBody, nullptr);
    struct Case {
        int32_t key;
        Enemy* want;
    };
    const Case cases[] = {{Game::MapControler::Key(2, 1), &behind},
                          {Game::MapControler::Key(3, 1), nullptr},     // a coin
                          {Game::MapControler::Key(10, 10), nullptr}};  // nothing
    for (const Case& c : cases) {
        // The first case leaves a link to the segment behind, which would spoil the checks that
        // expect none.
        front.snakeNext.Reset();
        front.nextId = c.key;
        // The link is looked up from the cell key one frame later, when the enemy it names may
        // have been created. A key that leads to no enemy leaves the link empty, and nextId
        // returns to -1 either way.
        front.StartRoutine(front.CheckSetNext());
        EXPECT_FALSE(front.snakeNext) << "not before every saved enemy exists";
        w.Frame();
        EXPECT_EQ(front.snakeNext.Get(), c.want);
        EXPECT_EQ(front.nextId, -1);
    }
}

}  // namespace

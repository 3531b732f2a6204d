/*
 * Plays enemies on small hand-drawn floors and checks how they move, strike, eat, take hits, die
 * and come into view. A test loads rows of characters, finds the enemy by column and row or spawns
 * one of a chosen kind, drives it through the hero's steps and throws, and then reads the enemy,
 * the map's cells and the sound counts. Enemies act on the hero's steps, one step in two, so the
 * number and order of steps before a check matter. The parameterized suites run one such script
 * over a table of cases.
 */
#include "actors/Enemy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "actors/AnimatorChoose.h"
#include "actors/Player.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Animator.h"
#include "support/TestWorld.h"

namespace {

using Game::Config;
using Game::Enemy;
using Dir = Config::Dir;
using Kind = Config::EnemyType;
using RT = Config::RoomType;

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override { w.StartRun(); }

    // An enemy of any kind, placed as the map places one, and started.
    Enemy& Spawn(int i, int j, int hp, Kind kind, int shield = 0) {
        auto& e = w.Map().Spawn<Enemy>(w.Map().ObjEnemy, i, j, RT::Enemy);
        // The enemy may end up with other values than those passed in: 12 points come out as 9
        // with a shield of 3.
        e.SetPos(i, j, hp, kind, shield);
        w.Frame();
        return e;
    }

    int CountCells(RT content) const {
        int n = 0;
        for (int32_t v : w.Map().MAP) n += v == static_cast<int32_t>(content);
        return n;
    }

    // The map's index holds other objects too, and the cast drops them. A dead enemy is not
    // counted even while its node lingers, because the map has already let go of it.
    std::vector<Enemy*> LiveEnemies() const {
        std::vector<Enemy*> out;
        for (auto& [key, obj] : w.Map().objMap)
            if (auto* e = dynamic_cast<Enemy*>(obj)) out.push_back(e);
        return out;
    }

    // Counts add up over a whole test, so checks compare a count taken before the action with one
    // taken after it.
    int Sounds(const char* path) { return w.Audio().Count(path); }

    testing_support::TestWorld w;
};

TEST_F(EnemyTest, ActsOnItsFirstTurnThenEverySecondStep) {
    w.LoadFloor({"############",  //
                 "#.H.......e#",  //
                 "############"});
    Enemy* e = w.EnemyAt(10, 1);
    ASSERT_NE(e, nullptr);
    // The hero paces between columns 3 and 2, so the gap stays wide and the enemy just walks: 10
    // to 9, rest, 8, rest, 7.
    const Dir steps[] = {Dir::R, Dir::L, Dir::R, Dir::L, Dir::R};
    const int expectedColumn[] = {9, 9, 8, 8, 7};
    for (int k = 0; k < 5; ++k) {
        w.Step(steps[k]);
        EXPECT_EQ(e->I, expectedColumn[k]) << "after step " << k + 1;
        // The map's index has to follow the enemy's own coordinates, or later lookups by cell
        // would miss it.
        EXPECT_EQ(w.EnemyAt(expectedColumn[k], 1), e);
    }
    EXPECT_EQ(w.GridProblems(), "");
}

struct ChoiceCase {
    const char* name;
    std::vector<std::string> rows;
    Dir step;
    // Column first, then row: where the enemy stands before and after the one step.
    int fromI, fromJ, toI, toJ;
};

// Googletest finds this overload by argument-dependent lookup and prints the name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class EnemyChoice : public EnemyTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(EnemyChoice, FollowsTheFieldWithUpDownLeftRightBreakingTies) {
    const ChoiceCase& c = GetParam();
    w.LoadFloor(c.rows);
    Enemy* e = w.EnemyAt(c.fromI, c.fromJ);
    ASSERT_NE(e, nullptr);
    w.Step(c.step);
    EXPECT_EQ(e->I, c.toI);
    EXPECT_EQ(e->J, c.toJ);
    EXPECT_EQ(w.EnemyAt(c.toI, c.toJ), e);
    // The grid is kept apart from the object index, so the cell left behind must be turned back
    // into ground there as well.
    EXPECT_EQ(w.Map().GetRoomType(c.fromI, c.fromJ), RT::Ground);
}

// An open room with the enemy in the middle; the hero steps to a diagonal so that two
// neighbours of the enemy are equally near.
std::vector<std::string> Room(int heroI, int heroJ) {
    std::vector<std::string> rows{"#######", "#.....#", "#.....#", "#..e..#",
                                  "#.....#", "#.....#", "#######"};
    // The outer index is the row and the inner one the column, the reverse of the (i, j) order
    // used elsewhere.
    rows[static_cast<size_t>(heroJ)][static_cast<size_t>(heroI)] = 'H';
    return rows;
}

// The enemy sits in a pocket far beyond the field's reach (every free neighbour reads 99);
// `open` names the neighbours that are free.
std::vector<std::string> FarPocket(const std::string& open) {
    auto has = [&](char d) { return open.find(d) != std::string::npos ? '.' : '#'; };
    // Eighteen cells of rock after the hero's four put the left neighbour on column 22 and the
    // enemy on 23.
    const std::string rock(18, '#');
    return {"####" + rock + "#######", "####" + rock + "#" + has('U') + "#####",
            "#H.." + rock + has('L') + "e" + has('R') + "####",
            "####" + rock + "#" + has('D') + "#####", "####" + rock + "#######"};
}

// In UpBeatsLeft the hero goes from (1, 2) to (2, 2), one cell from both (3, 2) and (2, 3), and
// the enemy at (3, 3) takes the upper one. In NearerBeatsEarlier the hero stops on (5, 3): the
// right neighbour is 1 away and the upper one 3, so distance outranks the order. In LeftBeatsRight
// the way round is 5 cells on either side.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyChoice,
    ::testing::Values(ChoiceCase{"UpBeatsLeft", Room(1, 2), Dir::R, 3, 3, 3, 2},
                      ChoiceCase{"UpBeatsRight", Room(5, 2), Dir::L, 3, 3, 3, 2},
                      ChoiceCase{"DownBeatsLeft", Room(1, 4), Dir::R, 3, 3, 3, 4},
                      ChoiceCase{"DownBeatsRight", Room(5, 4), Dir::L, 3, 3, 3, 4},
                      ChoiceCase{"NearerBeatsEarlier", Room(5, 2), Dir::D, 3, 3, 4, 3},
                      ChoiceCase{"LeftBeatsRight",
                                 {"#######", "#.H...#", "#.###.#", "#..e..#", "#######"},
                                 Dir::R,
                                 3,
                                 3,
                                 2,
                                 3},
                      ChoiceCase{"UnreachedGoesUp", FarPocket("UDLR"), Dir::R, 23, 2, 23, 1},
                      ChoiceCase{"UnreachedThenDown", FarPocket("DLR"), Dir::R, 23, 2, 23, 3},
                      ChoiceCase{"UnreachedThenLeft", FarPocket("LR"), Dir::R, 23, 2, 22, 2},
                      ChoiceCase{"UnreachedThenRight", FarPocket("R"), Dir::R, 23, 2, 24, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct DoubleStrikeCase {
    // Digits as drawn on the floor: each is the enemy's points and also the strength of its
    // strike.
    char left, right;
    bool heroDies;
};

void PrintTo(const DoubleStrikeCase& c, std::ostream* os) {
    *os << "strikes " << c.left << " and " << c.right;
}

class EnemyDoubleStrike : public EnemyTest,
                          public ::testing::WithParamInterface<DoubleStrikeCase> {};

TEST_P(EnemyDoubleStrike, BothNeighboursStrikeInTheSameStep) {
    const auto [left, right, heroDies] = GetParam();
    // The hero steps up from (2, 2) into the gap at (2, 1), so both enemies are beside it on their
    // first turn.
    std::string top = "#?.?#";
    top[1] = left;
    top[3] = right;
    w.LoadFloor({"#####", top, "#.H.#", "#####"});
    const int deaths = Sounds("event:/playerDead");
    const int strikes = Sounds("event:/enemyAtk");
    ASSERT_EQ(w.Hero().hp, 3);
    w.Step(Dir::U);
    EXPECT_EQ(Sounds("event:/enemyAtk") - strikes, 2);
    // 3 coins against strikes of 1 + 2 leave 0 and the hero lives; 2 + 2 go below 0.
    EXPECT_EQ(w.Hero().hp, 0);
    // The purse reads 0 in both cases, so the death sound is what tells them apart.
    EXPECT_EQ(Sounds("event:/playerDead") - deaths, heroDies ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyDoubleStrike,
                         ::testing::Values(DoubleStrikeCase{'1', '2', false},
                                           DoubleStrikeCase{'2', '2', true}));

class EnemyNextToStair : public EnemyTest, public ::testing::WithParamInterface<char> {};

TEST_P(EnemyNextToStair, LeavesAHeroOnTheStaircaseAloneWithoutRevealing) {
    const char cell = GetParam();
    const bool onStair = cell == '>';
    // Out of sight when placed, so only the step's reveal could show it.
    w.Hero().sightRadius = 0;
    // An enemy of 3 would take exactly the hero's three coins, so the purse reads 0 after a strike
    // and 3 without one.
    w.LoadFloor({"######", std::string("#H") + cell + "3.#", "######"});
    Enemy* e = w.EnemyAt(3, 1);
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->VisualShown());
    // Sight is restored before the step, so an ordinary reveal would show the enemy, which is then
    // one cell away.
    w.Hero().sightRadius = 3;
    w.Step(Dir::R);
    EXPECT_EQ(w.Hero().hp, onStair ? 3 : 0);
    EXPECT_EQ(e->VisualShown(), !onStair);
    EXPECT_TRUE(e->move) << "the turn is spent either way";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyNextToStair, ::testing::Values('>', '.'));

TEST_F(EnemyTest, NineEatingACoinGrowsAShieldStrikesForTenAndGivesTheCoinBack) {
    w.LoadFloor({"########",  //
                 "#......#",  //
                 "#..H.c9#",  //
                 "#......#",  //
                 "########"});
    Enemy* e = w.EnemyAt(6, 2);
    ASSERT_NE(e, nullptr);
    w.Hero().hpMax = 20;
    w.Hero().hp = 10;
    // The hero backs off to column 2, and the enemy's first turn takes it from column 6 to the
    // coin on 5. Its points are already at 9, so the coin becomes a shield of 1.
    w.Step(Dir::L);
    EXPECT_EQ(w.EnemyAt(5, 2), e);
    EXPECT_EQ(e->type, Kind::Shield);
    EXPECT_EQ(e->hp, 9);
    EXPECT_EQ(e->shield, 1);
    // With a shield up, the label shows the shield and not the 9 points.
    EXPECT_EQ(e->ShownNumber(), 1);
    EXPECT_EQ(e->spriteRenderer->color, Config::EnemyTypeColor[static_cast<size_t>(Kind::Shield)]);
    EXPECT_EQ(CountCells(RT::Coin), 0);

    w.Step(Dir::R);  // rests
    w.Step(Dir::R);  // acts: the hero is next to it
    // 9 points and a shield of 1 strike for 10, which takes the 10 coins to exactly 0.
    EXPECT_EQ(w.Hero().hp, 0);

    w.Hero().hp = 5;
    // Enough to kill 9 points in one throw, yet the first throw is used up on the shield of 1.
    w.Hero().damage = 9;
    w.Throw(Dir::R);
    EXPECT_EQ(e->type, Kind::Normal) << "the shield breaks first";
    EXPECT_EQ(e->hp, 9);
    w.Throw(Dir::R);
    EXPECT_TRUE(e->isDead);
    w.Seconds(0.2);
    // Just the eaten coin comes back, not the 9 points the enemy started with.
    EXPECT_EQ(CountCells(RT::Coin), 1);
}

TEST_F(EnemyTest, GoldGivesBackWhatItAteAndTwoMore) {
    w.LoadFloor({"#########",  //
                 "#.......#",  //
                 "#.......#",  //
                 "#H..cc..#",  //
                 "#.......#",  //
                 "#.......#",  //
                 "#########"});
    Enemy& gold = Spawn(6, 3, 3, Kind::Gold);
    // The coins lie on columns 4 and 5. The enemy acts on the first and third of these steps and
    // eats one each time, so its maximum goes from 3 to 5.
    w.Step(Dir::R);
    w.Step(Dir::L);
    w.Step(Dir::R);
    ASSERT_EQ(w.EnemyAt(4, 3), &gold);
    EXPECT_EQ(gold.maxHp, 5);
    ASSERT_EQ(CountCells(RT::Coin), 0);
    w.Hero().damage = 9;
    w.Throw(Dir::R);
    EXPECT_TRUE(gold.isDead);
    w.Seconds(0.3);
    // Seven is the maximum of 5 plus 2. The count is of cells, so each coin needs a free cell of
    // its own, which the open room provides.
    EXPECT_EQ(CountCells(RT::Coin), 7);
    EXPECT_EQ(w.GridProblems(), "");
}

TEST_F(EnemyTest, PlacementTurnsPointsAboveNineIntoShield) {
    struct Case {
        int hp, shield;
        int wantHp, wantShield;
        Kind wantKind;
    };
    // 12 points split into 9 and a shield of 3, a shield of 12 is cut to 9, and exactly 9 points
    // stay a normal enemy.
    const Case cases[] = {
        {12, 0, 9, 3, Kind::Shield}, {5, 12, 5, 9, Kind::Shield}, {9, 0, 9, 0, Kind::Normal}};
    w.LoadFloor({"#####", "#H..#", "#####"});
    for (const Case& c : cases) {
        Enemy& e = Spawn(3, 1, c.hp, Kind::Normal, c.shield);
        EXPECT_EQ(e.hp, c.wantHp);
        EXPECT_EQ(e.shield, c.wantShield);
        EXPECT_EQ(e.type, c.wantKind);
        // The starting total is taken after the cut: 5 points with a shield of 12 give 14, not 17.
        EXPECT_EQ(e.initHp, c.wantHp + c.wantShield);
        EXPECT_EQ(e.maxHp, e.initHp);
    }
}

TEST_F(EnemyTest, EatingGrowsByKind) {
    struct Case {
        Kind kind;
        int hp, shield;
        int wantHp, wantShield;
        Kind wantKind;
    };
    // A normal enemy with full points turns a coin into shield, up to 9, while gold and split ones
    // stop at 9 points and keep their kind.
    const Case cases[] = {
        {Kind::Normal, 4, 0, 5, 0, Kind::Normal}, {Kind::Normal, 9, 0, 9, 1, Kind::Shield},
        {Kind::Normal, 9, 9, 9, 9, Kind::Shield}, {Kind::Gold, 9, 0, 9, 0, Kind::Gold},
        {Kind::Split, 9, 0, 9, 0, Kind::Split},   {Kind::Gold, 8, 0, 9, 0, Kind::Gold}};
    w.LoadFloor({"#####", "#H..#", "#####"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Config::ToString(c.kind)) + " " + std::to_string(c.hp));
        Enemy& e = Spawn(3, 1, c.hp, c.kind, c.shield);
        const int eaten = Sounds("event:/enemyEatCoin");
        e.EatCoin();
        EXPECT_EQ(e.hp, c.wantHp);
        EXPECT_EQ(e.shield, c.wantShield);
        EXPECT_EQ(e.type, c.wantKind);
        // The maximum rises even when nothing else can: 9 points with a shield of 9 start at 18
        // and go to 19.
        EXPECT_EQ(e.maxHp, e.initHp + 1);
        EXPECT_EQ(Sounds("event:/enemyEatCoin") - eaten, 1);
    }
}

struct HitCase {
    const char* name;
    int hp, shield, damage;
    int wantHp, wantShield;
    Kind wantKind;
    bool dies;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class EnemyHit : public EnemyTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHit, TheShieldTakesHitsBeforeThePoints) {
    const HitCase& c = GetParam();
    w.LoadFloor({"#####", "#H..#", "#####"});
    Enemy& e = Spawn(2, 1, c.hp, Kind::Normal, c.shield);
    const int kills = w.Hero().enemyNum;
    const int breaks = Sounds("event:/breakShield");
    w.Hero().damage = c.damage;
    w.Throw(Dir::R);
    EXPECT_EQ(e.isDead, c.dies);
    // The sound belongs to the hit that brings a shield down to 0. An enemy that had none also
    // ends with 0, hence the check on the starting shield.
    EXPECT_EQ(Sounds("event:/breakShield") - breaks, c.shield != 0 && c.wantShield == 0 ? 1 : 0);
    EXPECT_EQ(w.Hero().enemyNum - kills, c.dies ? 1 : 0);
    // A killed enemy is judged by the map and the kill count; its expected points are not
    // compared.
    if (c.dies) {
        EXPECT_EQ(w.Map().GetRoomType(2, 1), RT::Ground) << "the cell is free at once";
        EXPECT_EQ(w.EnemyAt(2, 1), nullptr);
        return;
    }
    EXPECT_EQ(e.hp, c.wantHp);
    EXPECT_EQ(e.shield, c.wantShield);
    EXPECT_EQ(e.type, c.wantKind);
}

// In the first case 3 damage meets a shield of 1, and the 2 left over do not reach the 4 points.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyHit,
    ::testing::Values(HitCase{"ShieldBreaksAndExtraDamageIsLost", 4, 1, 3, 4, 0, Kind::Normal,
                              false},
                      HitCase{"ShieldHolds", 4, 3, 1, 4, 2, Kind::Shield, false},
                      HitCase{"PointsDrop", 3, 0, 1, 2, 0, Kind::Normal, false},
                      HitCase{"Overkill", 2, 0, 3, 0, 0, Kind::Normal, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, SplitLeavesTwoHalvesBehind) {
    struct Case {
        int maxHp;
        int lowHalf, highHalf;  // child points when the coin flip comes up 0 or 1
        int children;
    };
    // A parent of 8 leaves two children of 3 or two of 4, depending on the flip; a parent of 3
    // leaves two of 1, and a parent of 1 leaves none.
    const Case cases[] = {{8, 3, 4, 2}, {3, 1, 1, 2}, {1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("maxHp " + std::to_string(c.maxHp));
        // Loading the floor anew clears the children of the previous case, which would otherwise
        // be counted again.
        w.LoadFloor({"#######", "#.....#", "#.....#", "#H....#", "#.....#", "#.....#", "#######"});
        Spawn(3, 3, c.maxHp, Kind::Split);
        w.Hero().damage = 9;
        // Only a parent of 4 or more flips the map's coin; nothing else draws before it.
        engine::Rng probe = w.Map().random;
        // `probe` is a copy of the map's generator, so this draw foretells the flip without using
        // it up. It has to happen before the throw, and one result holds for both children.
        const bool low = c.maxHp >= 4 && probe.Next(0, 2) == 0;
        w.Throw(Dir::R);
        w.Seconds(0.3);
        const std::vector<Enemy*> children = LiveEnemies();
        ASSERT_EQ(static_cast<int>(children.size()), c.children);
        for (const Enemy* child : children) {
            EXPECT_EQ(child->type, Kind::Split);
            EXPECT_EQ(child->hp, low || c.maxHp < 4 ? c.lowHalf : c.highHalf);
        }
    }
}

class EnemyFloorCell : public EnemyTest, public ::testing::WithParamInterface<char> {};

TEST_P(EnemyFloorCell, WalksOntoCoinsOnly) {
    const char cell = GetParam();
    std::string row = "#H..?e#";
    // The tested cell is the only way out for an enemy in a corridor one cell high, so if it may
    // not enter, it has to stay put.
    row[4] = cell;
    w.LoadFloor({"#######", row, "#######"});
    const RT before = w.Map().GetRoomType(4, 1);
    Enemy* e = w.EnemyAt(5, 1);
    ASSERT_NE(e, nullptr);
    w.Step(Dir::R);
    if (cell == 'c') {
        EXPECT_EQ(w.EnemyAt(4, 1), e);
        EXPECT_EQ(e->hp, 2) << "it ate the coin";
        EXPECT_EQ(CountCells(RT::Coin), 0);
    } else {
        EXPECT_EQ(w.EnemyAt(5, 1), e);
        EXPECT_EQ(w.Map().GetRoomType(4, 1), before);
    }
    EXPECT_EQ(w.GridProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyFloorCell, ::testing::Values('c', 'i', 'S', '>'));

struct RevealCase {
    int di, dj;
    bool shown;
    float dim;
};

void PrintTo(const RevealCase& c, std::ostream* os) {
    *os << "offset (" << c.di << ", " << c.dj << ")";
}

class EnemyReveal : public EnemyTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(EnemyReveal, DimsTheRimAndHidesBeyondSight) {
    const RevealCase& c = GetParam();
    // The hero ends on (5, 5); the enemy is walled in so that it never moves.
    std::vector<std::string> rows(12, std::string(12, '#'));
    rows[5][4] = 'H';
    rows[5][5] = '.';
    rows[static_cast<size_t>(5 + c.dj)][static_cast<size_t>(5 + c.di)] = 'e';
    w.LoadFloor(rows);
    Enemy* e = w.EnemyAt(5 + c.di, 5 + c.dj);
    ASSERT_NE(e, nullptr);
    w.Step(Dir::R);
    w.Seconds(0.25);
    EXPECT_EQ(e->seen, c.shown);
    EXPECT_EQ(e->VisualShown(), c.shown);
    if (!c.shown) return;
    const engine::Color k = Config::EnemyTypeColor[static_cast<size_t>(Kind::Normal)];
    // Dimming scales the three colour channels and leaves alpha at 1: an enemy on the rim is
    // darker, not see-through.
    const engine::Color want{k.r * c.dim, k.g * c.dim, k.b * c.dim, 1.0f};
    EXPECT_EQ(e->spriteRenderer->color, want);
    EXPECT_EQ(e->ani->GetAnimator()->CurrentState(), "enemyMove1");
}

// The cases fit straight-line distance: (1, 2), about 2.2 away, is fully lit; (2, 2) at 2.8 and
// (-3, 1) at 3.2 are dimmed; (3, 2) at 3.6 is hidden. Counting steps would not fit, since (2, 2)
// and (0, 4) are both four steps away.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyReveal,
                         ::testing::Values(RevealCase{1, 2, true, 1.0f},
                                           RevealCase{0, 3, true, 0.6f},
                                           RevealCase{2, 2, true, 0.6f},
                                           RevealCase{-3, 1, true, 0.6f},
                                           RevealCase{0, 4, false, 0}, RevealCase{3, 2, false, 0}));

TEST_F(EnemyTest, HidesAgainWhenTheHeroWalksAway) {
    std::vector<std::string> rows(10, std::string(8, '#'));
    rows[4][5] = '.';
    rows[5][5] = 'H';
    rows[8][5] = 'e';
    w.LoadFloor(rows);
    Enemy* e = w.EnemyAt(5, 8);
    ASSERT_NE(e, nullptr);
    w.Frames(2);
    EXPECT_TRUE(e->VisualShown());
    // The distance grows from 3 cells, on the rim, to 4, beyond it.
    w.Step(Dir::U);
    EXPECT_FALSE(e->VisualShown());
    EXPECT_FALSE(e->seen);
}

TEST_F(EnemyTest, DeathShowsWhenTheCoinArrives) {
    w.LoadFloor({"########",  //
                 "#H....e#",  //
                 "########"});
    // A Ref reads as empty once its target is destroyed, so it can still be tested at the end,
    // where a plain pointer would dangle.
    engine::Ref<Enemy> e = w.EnemyAt(6, 1);
    ASSERT_TRUE(e);
    const int deaths = Sounds("event:/enemyDead");
    w.Throw(Dir::R);  // five cells: the coin lands 0.4 s later
    // For the map the enemy is gone at once; the sound, the death state and the removal follow
    // later.
    EXPECT_TRUE(w.Map().CanWalk(6, 1));
    w.Seconds(0.35);
    EXPECT_EQ(Sounds("event:/enemyDead"), deaths);
    w.Seconds(0.1);
    EXPECT_EQ(Sounds("event:/enemyDead") - deaths, 1);
    EXPECT_EQ(e->ani->GetAnimator()->CurrentState(), "enemyDead");
    w.Seconds(0.9);
    EXPECT_TRUE(e) << "the node lingers one second after the death shows";
    // The death shows at 0.4 s, so the node goes at 1.4 s: the check above is at 1.35 s and this
    // one leads to 1.45 s.
    w.Seconds(0.1);
    EXPECT_FALSE(e);
}

TEST_F(EnemyTest, DeathOutOfSightPlaysInvisibly) {
    w.LoadFloor({"###########",   //
                 "#H........e#",  //
                 "###########"});
    Enemy* e = w.EnemyAt(10, 1);
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->VisualShown());
    w.Throw(Dir::R);
    // The visual is switched on although the enemy is out of sight; the clear colour is what keeps
    // it from being seen.
    EXPECT_TRUE(e->VisualShown());
    EXPECT_EQ(e->spriteRenderer->color, engine::Color::Clear());
}

TEST_F(EnemyTest, ReinforcementWaitsForTheNextStepThenActs) {
    w.LoadFloor({"######################",  //
                 "#H...................#",  //
                 "######################"});
    // Puts the counter at its limit, so that the next step brings a reinforcement.
    w.Map().curEnemyLastCount = w.Hero().oftenReds;
    w.Step(Dir::R);
    Enemy* e = nullptr;
    // The hero is now on column 2, so cells more than six away begin at column 9.
    for (int i = 9; i <= 20 && !e; ++i) e = w.EnemyAt(i, 1);
    ASSERT_NE(e, nullptr) << "the reinforcement comes beyond six cells of the hero";
    EXPECT_FALSE(e->move) << "it had no turn in the step that placed it";
    const int placed = e->I;
    // This step is the newcomer's first turn, and the one after it is its rest.
    w.Step(Dir::L);
    EXPECT_EQ(e->I, placed - 1);
    w.Step(Dir::R);
    EXPECT_EQ(e->I, placed - 1);
}

}  // namespace

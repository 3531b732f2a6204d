/*
 * Puts the hero through its rules on small floors: stepping and being refused, changing floors,
 * getting trapped, throwing coins, being struck and getting back up. A test draws a floor or sets
 * the hero's fields, makes a step or a throw through the world, and then reads the hero, the map,
 * the interface nodes and the sound counts. `hp` is the number of coins in the purse, which serves
 * as life and ammunition alike. Game state changes within the call, while slides, jolts and
 * flights take frames, so several tests check right after the action and again once time has
 * passed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "actors/ActorTest.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "support/BusProbe.h"

namespace {

using Game::Config;
using Game::Util;
using Dir = Config::Dir;
using Key = Game::ENotificationMsgType;
using testing_support::BusProbe;
using testing_support::TestWorld;

// Length of one simulated frame, used to time flights and as the tolerance on them.
constexpr float kDt = testing_support::SceneRunner::kDefaultDt;

using HeroTest = testing_support::ActorTest;

TEST_F(HeroTest, RunStartsWithThreeOfFiveCoinsOnFloorOneAtTheCentre) {
    EXPECT_EQ(Hero().textCurHp->text, "3/5");
    EXPECT_EQ(Hero().textFloor->text, "FLOOR 1");
    EXPECT_EQ(Hero().cur_x, 32);
    EXPECT_EQ(Hero().cur_y, 32);
    EXPECT_EQ(Hero().GetNode().LocalPosition(), Util::ToRealPos(32, 32, -2));
    EXPECT_EQ(HeroState(), "playerb");
}

TEST_F(HeroTest, PressIntoAWallTurnsTheHeroButGivesTheDungeonNoTurn) {
    // The two numbers after the rows shift the drawing on the map: its column 1 and row 1 become
    // cell (11, 11).
    w.LoadFloor({"#####",  //
                 "#H.e#",  //
                 "#####"},
                10, 10);
    // Facing right first makes the turn visible, since `flipX` is set when the hero faces left.
    Hero().RurnRight();
    // A turn of the dungeon would change this counter, fill the distance field and move the enemy,
    // so the test looks at all three.
    const int counter = w.Map().curEnemyLastCount;
    const int refusals = Played("event:/coinFull");

    w.Step(Dir::L);

    EXPECT_TRUE(Hero().sr->flipX);
    EXPECT_EQ(Played("event:/coinFull"), refusals + 1);
    EXPECT_EQ(Played("event:/move"), 0);
    EXPECT_EQ(Hero().cur_x, 11);
    EXPECT_EQ(w.Map().curEnemyLastCount, counter);
    EXPECT_TRUE(w.Map().MAPDistance.empty()) << "the distance field was rebuilt";
    EXPECT_NE(w.EnemyAt(13, 11), nullptr) << "the enemy, which acts on its first turn, moved";
    EXPECT_EQ(Hero().textCurHp->text, "3/5");

    w.Step(Dir::U);  // up and down keep the facing
    EXPECT_TRUE(Hero().sr->flipX);
}

struct StepCase {
    char ahead;
    bool taken;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "cell '" << c.ahead << "'";
}

class HeroStepTest : public HeroTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(HeroStepTest, WalksOntoWhatCanBeTakenAndNotIntoShopsOrEnemies) {
    w.LoadFloor({"######",                                      //
                 std::string("#H") + GetParam().ahead + "..#",  //
                 "######"},
                10, 10);
    const int refusals = Played("event:/coinFull");

    w.Step(Dir::R);

    if (GetParam().taken) {
        EXPECT_EQ(Hero().cur_x, 12) << "the cell changes at once";
        EXPECT_EQ(Played("event:/move"), 1);
        EXPECT_EQ(HeroState(), "playerMove");
        // The hero already belongs to cell 12 while its node is still sliding over from 11. Rules
        // have to go by `cur_x`, not by the node's position.
        EXPECT_LT(Hero().GetNode().LocalPosition().x, Util::ToRealPos(12, 11, -2).x);
        w.Seconds(0.3);
        EXPECT_EQ(Hero().GetNode().LocalPosition(), Util::ToRealPos(12, 11, -2));
    } else {
        EXPECT_EQ(Hero().cur_x, 11);
        EXPECT_EQ(Played("event:/coinFull"), refusals + 1);
        EXPECT_EQ(Played("event:/move"), 0);
    }
    EXPECT_EQ(Hero().cur_y, 11);
}

INSTANTIATE_TEST_SUITE_P(Cells, HeroStepTest,
                         ::testing::Values(StepCase{'.', true}, StepCase{'c', true},
                                           StepCase{'i', true}, StepCase{'>', true},
                                           StepCase{'S', false}, StepCase{'e', false},
                                           StepCase{'#', false}));

struct FloorCase {
    int floor;
    int oftenReds;
    int expected;
};

void PrintTo(const FloorCase& c, std::ostream* os) {
    *os << "floor " << c.floor << ", every " << c.oftenReds << " steps";
}

class HeroNewLevelTest : public HeroTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(HeroNewLevelTest, ReinforcementsComeSoonerButNeverMoreOftenThanEveryFourthStep) {
    // This is the floor being left; NewLevel raises it by one.
    Hero().floor = GetParam().floor;
    Hero().oftenReds = GetParam().oftenReds;
    Hero().NewLevel();
    EXPECT_EQ(Hero().floor, GetParam().floor + 1);
    EXPECT_EQ(Hero().oftenReds, GetParam().expected);
    EXPECT_EQ(Hero().textTime->text, std::to_string(GetParam().expected));
}

// The interval shrinks by 1 on leaving floor 1, by 2 on leaving floor 6 and by 3 on leaving floor
// 13, and it stops at 3: on floor 13 an interval of 4 becomes 3, not 1.
INSTANTIATE_TEST_SUITE_P(Floors, HeroNewLevelTest,
                         ::testing::Values(FloorCase{1, 42, 41}, FloorCase{6, 20, 18},
                                           FloorCase{13, 20, 17}, FloorCase{1, 4, 3},
                                           FloorCase{1, 3, 3}, FloorCase{13, 4, 3}));

TEST_F(HeroTest, NextFloorKeepsTheCoinsButNotTheItems) {
    w.LoadFloor({"#####",  //
                 "#.H.#",  //
                 "#####"},
                10, 10);
    // One coin differs from the 3 a run starts with, so the check below can tell a purse carried
    // over from one that was reset.
    Hero().hp = 1;
    Hero().GetItem(Config::ItemType::Magnet);

    Hero().NewLevel();

    EXPECT_EQ(Hero().hp, 1);
    EXPECT_FALSE(Hero().IsHaveItem(Config::ItemType::Magnet));
    EXPECT_EQ(Hero().cur_x, 32);
    EXPECT_EQ(Hero().cur_y, 32);
    EXPECT_EQ(Hero().GetNode().LocalPosition(), Util::ToRealPos(32, 32, -2));
    EXPECT_EQ(Hero().textFloor->text, "FLOOR 2");
}

struct TrapCase {
    const char* name;
    std::vector<std::string> rows;
    int originJ;
    int hp;
    bool runEnds;
};

class HeroTrapTest : public HeroTest, public ::testing::WithParamInterface<TrapCase> {};

// The enemy behind the hero follows it into the cell it left, closing the pocket.
TEST_P(HeroTrapTest, WalledInWithAnEmptyPurseEndsTheRun) {
    w.LoadFloor(GetParam().rows, 10, GetParam().originJ);
    Hero().hp = GetParam().hp;
    Hero().RefreshUI();

    // The hero goes from cell 13 to 14 and the enemy from 12 to 13. The enemy spends its turn on
    // walking, so it does not strike and the purse stays as set.
    w.Step(Dir::R);

    ASSERT_EQ(Hero().cur_x, 14);
    ASSERT_NE(w.EnemyAt(13, Hero().cur_y), nullptr) << "the enemy did not close in";
    EXPECT_EQ(w.Game().gameOver, GetParam().runEnds);
    EXPECT_EQ(Played("event:/playerDead"), GetParam().runEnds ? 1 : 0);
    EXPECT_EQ(Hero().hp, GetParam().hp);
}

// Shops above and below close the pocket just as walls do, while a single coin keeps the run
// alive. In OutermostRow the hero stands on row 0, with no row above it, and the run goes on.
INSTANTIATE_TEST_SUITE_P(
    Pockets, HeroTrapTest,
    ::testing::Values(TrapCase{"Walls", {"######", "#.eH.#", "######"}, 10, 0, true},
                      TrapCase{"Shops", {"####S#", "#.eH.#", "####S#"}, 10, 0, true},
                      TrapCase{"OneCoinLeft", {"######", "#.eH.#", "######"}, 10, 1, false},
                      TrapCase{"OutermostRow", {"#.eH.#", "######"}, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HoldCase {
    int hp;
    const char* pose;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.hp << " coins";
}

class HeroHoldTest : public HeroTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeroHoldTest, HoldingTheAttackControlRaisesACoinOnlyIfThereIsOne) {
    Hero().hp = GetParam().hp;
    Hero().readyAttack = true;
    // The pose is chosen during a frame, so the flag shows no effect until one has run.
    w.Frame();
    EXPECT_EQ(HeroState(), GetParam().pose);

    Hero().readyAttack = false;
    w.Frame();
    EXPECT_EQ(HeroState(), "playerb");
}

INSTANTIATE_TEST_SUITE_P(Purses, HeroHoldTest,
                         ::testing::Values(HoldCase{0, "playerb"}, HoldCase{1, "playerHold"}));

struct PurseCase {
    int hp;
    int hpMax;
    const char* text;
    float barWidth;
    float panelWidth;
};

void PrintTo(const PurseCase& c, std::ostream* os) {
    *os << c.text;
}

class HeroPurseTest : public HeroTest, public ::testing::WithParamInterface<PurseCase> {};

TEST_P(HeroPurseTest, PurseBarAndPanelFollowTheCoins) {
    Hero().hp = GetParam().hp;
    Hero().hpMax = GetParam().hpMax;
    // The fields were written directly, so the texts and widths have to be refreshed by hand.
    Hero().RefreshUI();
    EXPECT_EQ(Hero().textCurHp->text, GetParam().text);
    EXPECT_FLOAT_EQ(Hero().imageBullet->SizeDelta().x, GetParam().barWidth);
    EXPECT_FLOAT_EQ(Hero().imageBullet->SizeDelta().y, 17.0f);
    EXPECT_FLOAT_EQ(Hero().panelBullet->SizeDelta().x, GetParam().panelWidth);
    EXPECT_FLOAT_EQ(Hero().panelBullet->SizeDelta().y, 73.172f);
}

// The bar is 5 wide for each coin held, so 9 coins give 45. The panel follows the capacity
// instead, with 19.265 for each coin on top of 7.706: 5 * 19.265 + 7.706 = 104.031.
INSTANTIATE_TEST_SUITE_P(Purses, HeroPurseTest,
                         ::testing::Values(PurseCase{3, 5, "3/5", 15.0f, 104.031f},
                                           PurseCase{0, 7, "0/7", 0.0f, 142.561f},
                                           PurseCase{9, 9, "9/9", 45.0f, 181.091f}));

TEST_F(HeroTest, CheerIsACosmeticCoinToss) {
    // A copy of the scene's generator. If both still give the same next number after a hundred
    // cheers, the cheers drew nothing from the scene's.
    engine::Rng gameplay = w.scene.Random();
    const int before = Played("event:/playerYeah");
    for (int k = 0; k < 100; ++k) Hero().SayYeah();
    const int cheers = Played("event:/playerYeah") - before;
    // A fair toss gives 50 in 100 with a standard deviation of 5, so both bounds lie four
    // deviations out.
    EXPECT_GT(cheers, 30);
    EXPECT_LT(cheers, 70);
    EXPECT_EQ(w.scene.Random().NextU32(), gameplay.NextU32()) << "the cheer drew on gameplay";
}

// Throws.

// Follows the coin in flight until it vanishes: where it was last seen and how long it flew.
struct Flight {
    engine::Vec3 last;
    float seconds;
};

Flight FollowBullet(TestWorld& w) {
    // The Ref empties when the coin's node is destroyed, which is what ends the loop below.
    engine::Ref<engine::Node> bullet(w.Find("Bullet"));
    EXPECT_TRUE(bullet) << "no coin in flight";
    Flight flight{{}, kDt};  // the throw itself ticked one frame
    // The limit of two seconds keeps a coin that does not vanish from hanging the test; the flight
    // time then fails its check.
    while (bullet && flight.seconds < 2) {
        // Read before the frame runs, because the frame that removes the coin leaves no position
        // to read. `last` can therefore be one frame short of the landing point.
        flight.last = bullet->LocalPosition();
        w.Frame();
        flight.seconds += kDt;
    }
    return flight;
}

struct PoseCase {
    int hp;
    const char* pose;
};

void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.hp << " coins";
}

class HeroThrowPoseTest : public HeroTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(HeroThrowPoseTest, ThrowSpendsOneCoinAndStrikes) {
    w.LoadFloor({"#######",  //
                 "#H...2#",  //
                 "#######"},
                10, 10);
    Hero().hp = GetParam().hp;

    w.Throw(Dir::R);

    EXPECT_EQ(HeroState(), GetParam().pose);
    EXPECT_EQ(Hero().hp, GetParam().hp - 1);
    EXPECT_EQ(Played("event:/playerAtk"), 1);
    ASSERT_NE(w.EnemyAt(15, 11), nullptr);
    // A throw does 1 damage here, so the enemy drawn as 2 survives and can be inspected.
    EXPECT_EQ(w.EnemyAt(15, 11)->hp, 1);
    EXPECT_EQ(Hero().cur_x, 11) << "a throw is not a step";
}

// In the first case the last coin is thrown and the hero shows the resting pose instead of the
// throwing one.
INSTANTIATE_TEST_SUITE_P(Purses, HeroThrowPoseTest,
                         ::testing::Values(PoseCase{1, "playerb"}, PoseCase{3, "players"}));

// The refusal is a short sound and the purse shaking its head.
TEST_F(HeroTest, EmptyPurseThrowsNothing) {
    w.LoadFloor({"#######",  //
                 "#H...2#",  //
                 "#######"},
                10, 10);
    Hero().hp = 1;
    w.Throw(Dir::R);
    w.Seconds(0.5);  // the last coin lands
    const int refusals = Played("event:/coinFull");
    engine::Node& purse = Hero().panelBullet->GetNode();
    // Taken after the half second above, since a throw also kicks this panel; measured too early,
    // the rest position would be a displaced one.
    const engine::Vec3 rest = purse.LocalPosition();

    w.Throw(Dir::R);

    EXPECT_EQ(Played("event:/coinFull"), refusals + 1);
    EXPECT_EQ(Played("event:/playerAtk"), 1);
    EXPECT_EQ(Hero().hp, 0);
    // Still the 1 that the first throw left; another strike would have killed the enemy, and this
    // lookup would find nothing.
    EXPECT_EQ(w.EnemyAt(15, 11)->hp, 1);
    EXPECT_EQ(w.Find("Bullet"), nullptr);
    float reach = 0;
    // Keeps the widest sideways offset over 20 frames, since a single frame could catch the panel
    // in the middle of its swing. The height must not change at all.
    for (int k = 0; k < 20; ++k) {
        w.Frame();
        reach = std::max(reach, std::abs(purse.LocalPosition().x - rest.x));
        EXPECT_EQ(purse.LocalPosition().y, rest.y);
    }
    EXPECT_GT(reach, 5) << "the purse did not shake";
    w.Seconds(0.5);
    EXPECT_EQ(purse.LocalPosition(), rest);
}

// Refusals mashed during a shake, or a throw right after one, leave the purse where it rests.
TEST_F(HeroTest, PurseComesBackToRestAfterMashedRefusals) {
    w.LoadFloor({"#######",  //
                 "#H...2#",  //
                 "#######"},
                10, 10);
    Hero().hp = 0;
    engine::Node& purse = Hero().panelBullet->GetNode();
    const engine::Vec3 rest = purse.LocalPosition();
    // Three frames apart, each refusal comes while the previous shake is still running. If a shake
    // took the displaced position for its rest, the panel would drift further with each press.
    for (int k = 0; k < 6; ++k) {
        w.Throw(Dir::R);
        w.Frames(3);
    }
    EXPECT_EQ(Played("event:/coinFull"), 6);
    Hero().hp = 2;  // a coin picked up in the middle of the shake
    w.Throw(Dir::R);
    w.Seconds(1);
    EXPECT_EQ(purse.LocalPosition(), rest);
}

struct RangeCase {
    int enemyCells;
    int flightCells;
    float seconds;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "enemy " << c.enemyCells << " cells away";
}

class HeroThrowRangeTest : public HeroTest, public ::testing::WithParamInterface<RangeCase> {};

// With sight radius 3 the coin flies at most two cells, even when it strikes further away.
TEST_P(HeroThrowRangeTest, CoinStopsAtTheEdgeOfTheLightButTheStrikeLands) {
    // For 6 the row reads "#2.....H#": the enemy is on cell 11, the hero on 17, and the coin lands
    // on 15. For 1 it reads "#2H#", and the coin lands on the enemy's own cell.
    const int d = GetParam().enemyCells;
    w.LoadFloor({std::string(d + 3, '#'),                //
                 "#2" + std::string(d - 1, '.') + "H#",  //
                 std::string(d + 3, '#')},
                10, 10);
    const int heroI = Hero().cur_x;

    w.Throw(Dir::L);

    ASSERT_NE(w.EnemyAt(11, 11), nullptr);
    EXPECT_EQ(w.EnemyAt(11, 11)->hp, 1) << "the strike lands at once";
    const Flight flight = FollowBullet(w);
    const float landingX = Util::ToRealPos(heroI - GetParam().flightCells, 11, 0).x;
    EXPECT_NEAR(flight.last.x, landingX, 0.11f);  // within one frame of its flight
    EXPECT_FLOAT_EQ(flight.last.y, Util::ToRealPos(0, 11, 0).y);
    EXPECT_FLOAT_EQ(flight.last.z, -2.1f);
    EXPECT_NEAR(flight.seconds, GetParam().seconds, kDt);
}

// The coin takes 0.08 s for a cell, so two cells take 0.16 s, and an enemy six cells away does not
// lengthen the flight.
INSTANTIATE_TEST_SUITE_P(Distances, HeroThrowRangeTest,
                         ::testing::Values(RangeCase{6, 2, 0.16f}, RangeCase{1, 1, 0.08f}));

struct AimCase {
    Dir dir;
    // Rows grow downward but world y grows upward: a throw up lands on a smaller row, 14 from 16,
    // and pushes the hero towards negative y.
    int landI;
    int landJ;
    bool flipX;
    engine::Vec3 recoil;  // the direction the hero is pushed
};

void PrintTo(const AimCase& c, std::ostream* os) {
    *os << "throw " << Config::ToString(c.dir);
}

class HeroThrowAimTest : public HeroTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(HeroThrowAimTest, ThrowTurnsAndJoltsTheHeroAgainstTheThrow) {
    // Rock six cells away in every direction: the coin opens it but lands two cells out.
    w.LoadFloor({"#############",  //
                 "######.######",  //
                 "######.######",  //
                 "######.######",  //
                 "######.######",  //
                 "######.######",  //
                 "#.....H.....#",  //
                 "######.######",  //
                 "######.######",  //
                 "######.######",  //
                 "######.######",  //
                 "######.######",  //
                 "#############"},
                10, 10);
    const AimCase& c = GetParam();
    // Face away from a sideways throw, so that the turn shows; up and down keep the facing.
    Hero().RurnLeft();
    if (c.dir == Dir::L) Hero().RurnRight();
    engine::Node& body = Hero().ani->GetNode();
    engine::Node& purse = Hero().panelBullet->GetNode();
    const engine::Vec3 bodyAt = body.LocalPosition();
    const engine::Vec3 purseAt = purse.LocalPosition();

    w.Throw(c.dir);

    EXPECT_EQ(Hero().sr->flipX, c.flipX);
    // The throw has already run one frame, so the jolt is under way when it is measured.
    const engine::Vec3 jolt = body.LocalPosition() - bodyAt;
    // The dot product with the expected direction, positive when the hero is pushed that way.
    EXPECT_GT(jolt.x * c.recoil.x + jolt.y * c.recoil.y, 0) << "no recoil against the throw";
    // Swapping the two components picks out the other axis: for a recoil of (1, 0) the sum is just
    // `jolt.y`, which has to be 0.
    EXPECT_FLOAT_EQ(jolt.x * c.recoil.y + jolt.y * c.recoil.x, 0) << "recoil off its axis";
    // The panel kicks to the left in all four cases, whichever way the coin goes.
    EXPECT_LT(purse.LocalPosition().x, purseAt.x) << "the purse panel did not kick";

    const Flight flight = FollowBullet(w);
    const engine::Vec3 landing = Util::ToRealPos(c.landI, c.landJ, -2.1f);
    EXPECT_NEAR((flight.last - landing).Length(), 0, 0.11f);
    EXPECT_NEAR(flight.seconds, 0.16f, kDt);
    // The flight just followed lasted about 0.16 s, and by then both nodes must be back exactly,
    // not nearly, or repeated throws would move them bit by bit.
    EXPECT_EQ(body.LocalPosition(), bodyAt) << "the jolt settles where it started";
    EXPECT_EQ(purse.LocalPosition(), purseAt);
}

INSTANTIATE_TEST_SUITE_P(Directions, HeroThrowAimTest,
                         ::testing::Values(AimCase{Dir::L, 14, 16, true, {1, 0, 0}},
                                           AimCase{Dir::R, 18, 16, false, {-1, 0, 0}},
                                           AimCase{Dir::U, 16, 14, true, {0, -1, 0}},
                                           AimCase{Dir::D, 16, 18, true, {0, 1, 0}}));

// Hits.

enum class Outcome { Lives, ReviveOffer, GameOver };

struct HitCase {
    int hp;
    int atk;
    int rebornLeft;
    Outcome outcome;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.hp << " coins struck for " << c.atk << ", revivals left " << c.rebornLeft;
}

class HeroHitTest : public HeroTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HeroHitTest, OnlyAPurseThatWouldGoBelowZeroKills) {
    const HitCase& c = GetParam();
    Hero().hp = c.hp;
    w.Game().adRebornTimes = c.rebornLeft;
    // Set up before the strike, so that it is listening when the shake is sent.
    BusProbe shakes(w.scene, Key::ECameraShake);

    Hero().LoseCoin(c.atk);

    EXPECT_EQ(shakes.Count(), 1);
    // 3 coins struck for 3 or for 4 both read 0 afterwards, so `hp` alone does not show whether
    // the hero died; the pose, the sounds and the game-over flag do.
    EXPECT_EQ(Hero().hp, std::max(0, c.hp - c.atk));
    EXPECT_EQ(Hero().textCurHp->text, std::to_string(Hero().hp) + "/5");
    const bool dies = c.outcome != Outcome::Lives;
    EXPECT_EQ(HeroState(), dies ? "playerDead" : "playerHurtMove");
    EXPECT_EQ(Played("event:/playerDead"), dies ? 1 : 0);
    EXPECT_EQ(Played("event:/playerhurt"), dies ? 0 : 1);
    // The run counts as over even while a revival is still on offer.
    EXPECT_EQ(w.Game().gameOver, dies);

    // Gives the panels time to open. The number of revivals left decides which one does, and after
    // a strike survived both stay closed.
    w.Seconds(2);
    EXPECT_EQ(w.Game().rebornCanvas->ActiveSelf(), c.outcome == Outcome::ReviveOffer);
    EXPECT_EQ(w.Game().gameOverPanel->ActiveSelf(), c.outcome == Outcome::GameOver);
}

INSTANTIATE_TEST_SUITE_P(Strikes, HeroHitTest,
                         ::testing::Values(HitCase{3, 3, 1, Outcome::Lives},
                                           HitCase{3, 4, 1, Outcome::ReviveOffer},
                                           HitCase{3, 4, 0, Outcome::GameOver}));

// A revived hero gets up at once instead of lying dead until the next step, in the pose that
// the attack control calls for.
class HeroReviveTest : public HeroTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeroReviveTest, StandsUpAtOnce) {
    const bool aiming = GetParam();
    Hero().hp = 0;
    Hero().readyAttack = aiming;
    // Lets the hero see the flag before the strike; with an empty purse there is no coin to raise
    // yet.
    w.Frame();
    // From 0 coins, losing even one goes below zero and is fatal.
    Hero().LoseCoin(1);
    ASSERT_EQ(HeroState(), "playerDead");

    // No frame runs after this, so the checks hold only if the listeners act within the post
    // itself. The revival fills the purse, which is why a held control now finds a coin to raise.
    Game::NotificationCenter::Get().PostDispatchEvent(Key::EADRewardReborn);

    EXPECT_EQ(Hero().hp, Hero().hpMax);
    EXPECT_EQ(HeroState(), aiming ? "playerHold" : "playerb");
}

INSTANTIATE_TEST_SUITE_P(AttackControl, HeroReviveTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Held" : "Released"; });

}  // namespace

/*
 * Checks what becomes of coins and items when the hero, a magnet or an enemy reaches them. The
 * floor tests draw a small map as text, run a press through the shared world w, then read the
 * grid, the purse, the sounds and the nodes. Floors load at origin (10, 10), so the character in
 * column 2 of row 1 is cell (12, 11). The purse is the hero's hp, which starts at 3 of 5. Payment
 * and grid changes land with the press, while animations advance only through w.Seconds, so checks
 * and waits must keep their order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "actors/ActorTest.h"
#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/PassiveItem.h"
#include "actors/Player.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "support/BusProbe.h"

namespace {

using Game::Config;
using Game::Util;
using Dir = Config::Dir;
using RT = Config::RoomType;
using Key = Game::ENotificationMsgType;
using testing_support::BusProbe;

using PickupTest = testing_support::ActorTest;

class CoinPurseTest : public PickupTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the purse is full. With 3 of 5 coins the hero ends at 4 and the cell
// turns to ground; with 5 of 5 the same coin object stays on its cell.
TEST_P(CoinPurseTest, CoinUnderfootGoesIntoThePurseUnlessItIsFull) {
    const bool full = GetParam();
    w.LoadFloor({"#####",  //
                 "#Hc.#",  //
                 "#####"},
                10, 10);
    Hero().hp = full ? 5 : 3;
    Game::Coin* coin = w.CoinAt(12, 11);
    // Taken before the step because the node is destroyed later; the ref then tests false, which a
    // raw pointer could not show.
    engine::Ref<engine::Node> node(&coin->GetNode());

    w.Step(Dir::R);

    EXPECT_EQ(w.GridProblems(), "");
    if (full) {
        EXPECT_EQ(w.CoinAt(12, 11), coin);
        EXPECT_EQ(Hero().hp, 5);
        EXPECT_EQ(Played("event:/coinFull"), 1);
        w.Step(Dir::U);  // against the rock: refused, and the coin refuses again
        // One press adds two plays, one for the rock and one for the coin, so 1 becomes 3.
        EXPECT_EQ(Played("event:/coinFull"), 3);
        EXPECT_EQ(w.CoinAt(12, 11), coin);
        return;
    }
    EXPECT_EQ(w.CoinAt(12, 11), nullptr);
    EXPECT_EQ(w.Map().GetRoomType(12, 11), RT::Ground);
    EXPECT_EQ(Hero().textCurHp->text, "4/5");
    EXPECT_EQ(Played("event:/coin"), 1);
    // The coin has left the grid, but its object lives until the closing animation ends, so it can
    // still be read here.
    EXPECT_EQ(coin->ani->CurrentState(), "coinCollect");
    EXPECT_EQ(node->LocalPosition(), Util::ToRealPos(12, 11, -1));
    // The two waits bracket the end of the animation: the node must last 0.75 s and be gone by
    // 0.85 s.
    w.Seconds(0.75);
    EXPECT_TRUE(node) << "the closing animation was cut short";
    w.Seconds(0.1);
    EXPECT_FALSE(node);
}

INSTANTIATE_TEST_SUITE_P(Purses, CoinPurseTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Full" : "Room"; });

// Coin position relative to the hero at (11, 11), with the expected answer. The table puts the
// edge of the light between squared distance 5, as in (1, 2), and 8, as in (2, 2).
struct Offset {
    int di;
    int dj;
    bool lit;
};

// GoogleTest finds this overload by the argument's type and uses it to name the offset in failure
// output instead of dumping bytes.
void PrintTo(const Offset& c, std::ostream* os) {
    *os << "offset (" << c.di << ", " << c.dj << ")";
}

class CoinLightTest : public PickupTest,
                      public ::testing::WithParamInterface<std::tuple<Offset, bool>> {};

// A press against the rock moves nobody, yet every coin still looks for the light.
TEST_P(CoinLightTest, OnlyTheLitAreaRevealsAndPulls) {
    const auto [at, magnet] = GetParam();
    std::vector<std::string> rows = {"#######", "#H....#", "#.....#",
                                     "#.....#", "#.....#", "#######"};
    // The row comes first: offset (1, 2) writes rows[3][2], which loads as cell (12, 13), the same
    // i and j computed below.
    rows[static_cast<size_t>(1 + at.dj)][static_cast<size_t>(1 + at.di)] = 'c';
    w.LoadFloor(rows, 10, 10);
    if (magnet) Hero().GetItem(Config::ItemType::Magnet);
    const int i = 11 + at.di, j = 11 + at.dj;
    Game::Coin* coin = w.CoinAt(i, j);
    // Must exist before the press, since it counts the messages sent from then on.
    BusProbe tips(w.scene, Key::EGuidShow);

    w.Step(Dir::L);

    EXPECT_EQ(coin->seen, at.lit);
    EXPECT_EQ(coin->VisualShown(), at.lit);
    EXPECT_EQ(tips.TipCount(Config::HELP_TYPE::Coin), at.lit ? 1 : 0);
    const bool pulled = magnet && at.lit;
    EXPECT_EQ(w.CoinAt(i, j) == nullptr, pulled);
    // A pulled coin is credited within the press, so 3 becomes 4 without waiting for the flight.
    EXPECT_EQ(Hero().hp, pulled ? 4 : 3);
    EXPECT_EQ(w.GridProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, CoinLightTest,
    ::testing::Combine(::testing::Values(Offset{1, 2, true}, Offset{2, 1, true}, Offset{0, 2, true},
                                         Offset{2, 2, false}, Offset{0, 3, false},
                                         Offset{3, 0, false}),
                       ::testing::Bool()));

class MagnetTest : public PickupTest, public ::testing::WithParamInterface<int> {};

// The step brings both coins into the light; each is pulled only while the purse has room.
TEST_P(MagnetTest, PullsCoinsInCreationOrderWhileThePurseHasRoom) {
    const int hp = GetParam();
    w.LoadFloor({"#######",  //
                 "#....c#",  //
                 "#.H...#",  //
                 "#....c#",  //
                 "#######"},
                10, 10);
    Hero().GetItem(Config::ItemType::Magnet);
    Hero().hp = hp;
    // From (12, 12) this coin is 3 columns and 1 row away, too far to be lit. After the step it is
    // 2 and 1 away, squared distance 5, which is inside the light.
    engine::Ref<engine::Node> first(&w.CoinAt(15, 11)->GetNode());

    w.Step(Dir::R);

    EXPECT_EQ(Hero().textCurHp->text, "5/5") << "the purse fills before the coins arrive";
    EXPECT_EQ(w.CoinAt(15, 11), nullptr);
    // With 3 coins both pulls fit. With 4 the first pull fills the purse, so the second coin keeps
    // its cell.
    EXPECT_EQ(w.CoinAt(15, 13) == nullptr, hp == 3);
    EXPECT_EQ(w.GridProblems(), "");
    // The sound belongs to the arrival, not to the credit: none yet, then one per pulled coin
    // after 0.4 s.
    EXPECT_EQ(Played("event:/coin"), 0);

    w.Seconds(0.4);
    ASSERT_TRUE(first);
    const engine::Vec3 arrived = first->WorldPosition();
    EXPECT_NEAR((arrived - Util::ToRealPos(13, 12, 0)).Length(), 0, 1e-4);
    EXPECT_EQ(Played("event:/coin"), hp == 3 ? 2 : 1);
    w.Seconds(0.85);
    EXPECT_FALSE(first);
}

INSTANTIATE_TEST_SUITE_P(Purses, MagnetTest, ::testing::Values(3, 4));

TEST_F(PickupTest, MagnetShowsItsIndicatorForOneFloor) {
    w.LoadFloor({"#####",  //
                 "#Hi.#",  //
                 "#####"},
                10, 10);
    engine::Ref<engine::Node> item(&w.ItemAt(12, 11)->GetNode());
    ASSERT_FALSE(Hero().ItemMagnet->ActiveSelf());

    w.Step(Dir::R);

    EXPECT_TRUE(Hero().IsHaveItem(Config::ItemType::Magnet));
    EXPECT_TRUE(Hero().ItemMagnet->ActiveSelf());
    EXPECT_EQ(w.Map().GetRoomType(12, 11), RT::Ground);
    EXPECT_EQ(w.ItemAt(12, 11), nullptr);
    EXPECT_EQ(Played("event:/shopDead"), 1);
    EXPECT_FALSE(item) << "a taken item goes at once";

    Hero().NewLevel();
    EXPECT_FALSE(Hero().ItemMagnet->ActiveSelf());
}

// The enemy walks onto the coin during its turn; the coin still gets the rest of the press.
TEST_F(PickupTest, CoinEatenEarlierInTheStepIgnoresTheRestOfIt) {
    w.LoadFloor({"########",  //
                 "#.H..ce#",  //
                 "########"},
                10, 10);
    BusProbe tips(w.scene, Key::EGuidShow);

    w.Step(Dir::R);

    ASSERT_NE(w.EnemyAt(15, 11), nullptr) << "the enemy did not take the coin's cell";
    EXPECT_EQ(w.EnemyAt(15, 11)->hp, 2);
    // After the step the coin's cell is two away from the hero at (13, 11), near enough to be lit,
    // so a count of zero shows the coin was eaten before it could react.
    EXPECT_EQ(tips.TipCount(Config::HELP_TYPE::Coin), 0) << "an eaten coin was revealed";
    EXPECT_EQ(Played("event:/coin"), 0);
    EXPECT_EQ(Hero().hp, 3);
}

TEST_F(PickupTest, DroppedCoinJumpsToItsCell) {
    w.LoadFloor({"######",  //
                 "#H...#",  //
                 "######"},
                10, 10);
    auto& coin = w.Map().Spawn<Game::Coin>(w.Map().ObjCoin, 14, 11, RT::Coin);
    // The target cell comes first, then the cell it jumps from: the coin starts at (13, 11) and
    // rests on (14, 11) by 0.31 s.
    coin.SetPosDrop(14, 11, 13, 11);

    EXPECT_TRUE(coin.seen);
    EXPECT_TRUE(coin.VisualShown());
    EXPECT_EQ(coin.GetNode().LocalPosition(), Util::ToRealPos(13, 11, 0));
    w.Seconds(0.15);
    const engine::Vec3 mid = coin.GetNode().LocalPosition();
    EXPECT_GT(mid.y, Util::ToRealPos(14, 11, 0).y + 1.0f) << "no jump";
    EXPECT_GT(mid.x, Util::ToRealPos(13, 11, 0).x);
    EXPECT_LT(mid.x, Util::ToRealPos(14, 11, 0).x);
    w.Seconds(0.16);
    EXPECT_EQ(coin.GetNode().LocalPosition(), Util::ToRealPos(14, 11, 0));
}

TEST_F(PickupTest, DroppedCoinCanBeTakenInTheAir) {
    w.LoadFloor({"######",  //
                 "#H...#",  //
                 "######"},
                10, 10);
    w.Map().Spawn<Game::Coin>(w.Map().ObjCoin, 12, 11, RT::Coin).SetPosDrop(12, 11, 13, 11);

    // No time passes after the drop, so the coin must count as lying on its target cell from the
    // start of the jump.
    w.Step(Dir::R);

    EXPECT_EQ(Hero().hp, 4);
    EXPECT_EQ(w.CoinAt(12, 11), nullptr);
}

TEST(PassiveItemTest, ListensToStepsAndDoesNothing) {
    auto& bus = Game::NotificationCenter::Get();
    // The bus is shared by the whole process, so a listener left by an earlier test would make the
    // checks below meaningless.
    ASSERT_FALSE(bus.HasEventListener(Key::EMoveKeyDown)) << "a listener was left behind";
    {
        // The inner scope ends this object's life, and its destructor must take the listener off
        // the bus.
        Game::PassiveItem passive;
        EXPECT_EQ(passive.moveKeyDownFunc, "MagnetCoin");
        EXPECT_EQ(passive.classType, std::type_index(typeid(Game::PassiveItem)));
        EXPECT_TRUE(bus.HasEventListener(Key::EMoveKeyDown));
        bus.PostDispatchEvent(Key::EMoveKeyDown, std::make_shared<Game::EventArgsDir>(Dir::L));
    }
    EXPECT_FALSE(bus.HasEventListener(Key::EMoveKeyDown));
}

}  // namespace

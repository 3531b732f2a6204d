/*
 * Checks how shops are priced, revealed, paid off and removed. The fixture starts a run and spawns
 * shops straight onto a loaded floor, either freshly priced or restored with a given price; a
 * thrown coin or a direct attack then lowers the shop's hp, which is the price still owed. At zero
 * the shop is dead and its cell is free at once, but the closing animation and the removal of the
 * object come later. Tests therefore read game state right after the throw and advance time before
 * they check the visuals.
 */
#include "actors/Shop.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "actors/AnimatorChoose.h"
#include "actors/Player.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Animator.h"
#include "support/TestWorld.h"

namespace {

using Game::Config;
using Game::Player;
using Game::Shop;
using Dir = Config::Dir;
using ShopType = Config::ShopType;
using RT = Config::RoomType;

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override { w.StartRun(); }

    // SetPos without a price works one out from the hero's floor and damage, so a test must set
    // those before the call. The frame lets the new shop start up before it is read.
    Shop& NewShop(int i, int j, ShopType type) {
        Shop& s = w.Map().Spawn<Shop>(w.Map().ObjShop, i, j, RT::Shop);
        s.SetPos(i, j, type);
        w.Frame();
        return s;
    }

    // A shop as a saved run brings it back: partly paid, maybe already seen.
    Shop& RestoredShop(int i, int j, ShopType type, int price, bool seen) {
        Shop& s = w.Map().Spawn<Shop>(w.Map().ObjShop, i, j, RT::Shop);
        s.SetPos(i, j, type, price, seen);
        w.Frame();
        return s;
    }

    int Sounds(const char* path) { return w.Audio().Count(path); }

    testing_support::TestWorld w;
};

TEST_F(ShopTest, PriceFollowsTheFloorAndTheDamageBought) {
    struct Case {
        int floor, damage;
        ShopType type;
        int price;
    };
    // On floor 1 with damage 1 health costs 2 and damage 1; on floor 4 with damage 3 damage costs
    // 6 and a gem 5.
    const Case cases[] = {{1, 1, ShopType::Health, 2},
                          {1, 1, ShopType::Damage, 1},
                          {4, 3, ShopType::Damage, 6},
                          {4, 3, ShopType::Gem, 5}};
    w.LoadFloor({"#####", "#H..#", "#####"});
    for (const Case& c : cases) {
        w.Hero().floor = c.floor;
        w.Hero().damage = c.damage;
        // Each pass spawns on the same cell, so the checks use the returned shop and not a lookup
        // in the grid.
        Shop& s = NewShop(3, 1, c.type);
        EXPECT_EQ(s.hp, c.price) << "floor " << c.floor << ", kind " << Config::ToString(c.type);
        EXPECT_EQ(s.textHp->text, std::to_string(c.price));
        EXPECT_EQ(s.spriteRenderer->color, Config::ShopTypeColor[static_cast<size_t>(c.type)]);
    }
}

TEST_F(ShopTest, RestoredShopKeepsItsPriceAndLook) {
    w.LoadFloor({"##########", "#H.......#", "##########"});
    // The shops are 6 and 7 cells from the hero, beyond the light, so only the saved flag can make
    // one of them visible.
    Shop& seen = RestoredShop(7, 1, ShopType::Bank, 2, true);
    Shop& unseen = RestoredShop(8, 1, ShopType::Bank, 4, false);
    EXPECT_TRUE(seen.VisualShown());
    EXPECT_EQ(seen.ani->GetAnimator()->CurrentState(), "shopG");
    EXPECT_EQ(seen.textHp->text, "2");
    EXPECT_FALSE(unseen.VisualShown());
    EXPECT_EQ(unseen.hp, 4);
}

TEST_F(ShopTest, RevealsOnceLitAndStaysShown) {
    w.LoadFloor({"########",  //
                 "#H....S#",  //
                 "########"});
    Shop* s = w.ShopAt(6, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->VisualShown());
    // The hero starts 5 cells away. Two steps leave 3, still hidden, and the third leaves 2, which
    // reveals the shop.
    w.Step(Dir::R);
    w.Step(Dir::R);  // three cells away: only the rim of the light
    EXPECT_FALSE(s->VisualShown());
    w.Step(Dir::R);
    EXPECT_TRUE(s->seen);
    EXPECT_TRUE(s->VisualShown());
    EXPECT_EQ(s->ani->GetAnimator()->CurrentState(), "shopB");
    // Walking back to 5 cells away must not hide it again.
    for (int k = 0; k < 3; ++k) w.Step(Dir::L);
    w.Frames(2);
    EXPECT_TRUE(s->VisualShown());
}

TEST_F(ShopTest, EachThrowPaysOneCoinWhateverTheDamage) {
    w.LoadFloor({"####",  //
                 "#HS#",  //
                 "####"});
    Shop* s = w.ShopAt(2, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->hp, 2);
    // If damage counted, 3 would clear the price of 2 in one throw; the price must go 2, 1, 0
    // instead.
    w.Hero().damage = 3;
    const int hurt = Sounds("event:/shopHurt");
    w.Throw(Dir::R);
    EXPECT_FALSE(s->isDead);
    EXPECT_EQ(s->hp, 1);
    EXPECT_EQ(s->textHp->text, "1");
    EXPECT_EQ(Sounds("event:/shopHurt") - hurt, 1);
    w.Throw(Dir::R);
    EXPECT_TRUE(s->isDead);
    EXPECT_FALSE(s->textHp->GetNode().ActiveSelf());
    // The paying-off throw does not play the hurt sound, so the count stays at 1.
    EXPECT_EQ(Sounds("event:/shopHurt") - hurt, 1);
}

// One kind of shop, the player value it should raise and by how much. The value is read through a
// function so that one test body serves every kind.
struct UpgradeCase {
    ShopType type;
    std::function<int(const Player&)> stat;
    int gain;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) {
    *os << Config::ToString(c.type);
}

class ShopUpgrade : public ShopTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(ShopUpgrade, BuyingRaisesOneStatistic) {
    const UpgradeCase& c = GetParam();
    w.LoadFloor({"#####", "#H..#", "#####"});
    // A price of 1 makes a single throw the whole purchase.
    Shop& s = RestoredShop(2, 1, c.type, 1, true);
    const int before = c.stat(w.Hero());
    const int bought = Sounds("event:/shopDead");
    w.Throw(Dir::R);
    EXPECT_TRUE(s.isDead);
    EXPECT_EQ(c.stat(w.Hero()) - before, c.gain);
    EXPECT_EQ(Sounds("event:/shopDead") - bought, 1);
}

// The name function turns the shop kind into the test's suffix, so those strings must be unique
// and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopUpgrade,
    ::testing::Values(UpgradeCase{ShopType::Damage, [](const Player& p) { return p.damage; }, 1},
                      UpgradeCase{ShopType::Health, [](const Player& p) { return p.hpMax; }, 1},
                      UpgradeCase{ShopType::Brightness,
                                  [](const Player& p) { return p.sightRadius; }, 1},
                      UpgradeCase{ShopType::Slower, [](const Player& p) { return p.oftenReds; }, 2},
                      UpgradeCase{ShopType::Quiter, [](const Player& p) { return p.notice; }, 1},
                      UpgradeCase{ShopType::Bank, [](const Player& p) { return p.coinEachFloor; },
                                  Config::CoinSpawnBonus},
                      UpgradeCase{ShopType::Gem, [](const Player& p) { return p.gemNum; }, 1}),
    [](const auto& info) { return std::string(Config::ToString(info.param.type)); });

TEST_F(ShopTest, BrightnessRelightsTheFloorWithoutAStep) {
    w.LoadFloor({"#######",  //
                 "#.#####",  //
                 "#H....#",  //
                 "#######"});
    Shop& s = RestoredShop(1, 1, ShopType::Brightness, 1, true);
    // Buying raises the radius by 1, from 3 to 4, so a tile exactly 3 cells away changes from rim
    // to lit without the hero moving.
    Game::Ground* rim = w.TileAt(4, 2);  // three cells away: the rim of a radius of 3
    ASSERT_NE(rim, nullptr);
    w.Frames(2);
    ASSERT_EQ(rim->Look(), 4);
    w.Throw(Dir::U);
    ASSERT_TRUE(s.isDead);
    // The tile keeps its old look at 0.15 s and must have changed by 0.25 s, so the new light does
    // not show at once.
    w.Seconds(0.15);
    EXPECT_EQ(rim->Look(), 4);
    w.Seconds(0.1);
    EXPECT_TRUE(rim->Look() == 0 || rim->Look() == 1) << rim->Look();
}

TEST_F(ShopTest, PurchaseFromAfarShowsWhenTheCoinLands) {
    w.LoadFloor({"########",  //
                 "#H.....#",  //
                 "########"});
    // The ref turns false when the shop is destroyed, which the last check relies on. The raw
    // animator pointer may only be used before that.
    engine::Ref<Shop> s = &RestoredShop(6, 1, ShopType::Health, 1, true);
    engine::Animator* animator = s->ani->GetAnimator();
    w.Throw(Dir::R);  // five cells: the coin lands 0.4 s later
    EXPECT_TRUE(w.Map().CanWalk(6, 1)) << "the cell is free at once";
    EXPECT_EQ(w.ShopAt(6, 1), nullptr);
    // The waits add up from the throw: 0.35 s is before the coin lands, 0.45 s after it, 1.85 s
    // still has the shop and 1.95 s does not.
    w.Seconds(0.35);
    EXPECT_NE(animator->CurrentState(), "shopBuy");
    w.Seconds(0.1);
    EXPECT_EQ(animator->CurrentState(), "shopBuy");
    w.Seconds(1.4);  // 1.85 s after the throw
    EXPECT_TRUE(s);
    w.Seconds(0.1);
    EXPECT_FALSE(s);
}

TEST_F(ShopTest, PaidOffInTheDarkStillShowsThePurchase) {
    w.LoadFloor({"########",  //
                 "#H....S#",  //
                 "########"});
    Shop* s = w.ShopAt(6, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->VisualShown());
    // Lowered directly so that one throw finishes a shop 5 cells away that the light has never
    // reached.
    s->hp = 1;
    w.Throw(Dir::R);
    EXPECT_TRUE(s->isDead);
    EXPECT_TRUE(s->VisualShown());
}

TEST_F(ShopTest, HealthMakesRoomForExactlyOneMoreCoin) {
    w.LoadFloor({"#####", "#H..#", "#####"});
    Shop& s = RestoredShop(2, 1, ShopType::Health, 1, true);
    Player& hero = w.Hero();
    hero.hp = hero.hpMax;
    // A blast pays the shop without spending a coin from the purse.
    s.Attack(1);
    EXPECT_EQ(hero.hp, hero.hpMax - 1);
    ASSERT_TRUE(hero.CanGetCoin());
    hero.GetCoin();
    EXPECT_FALSE(hero.CanGetCoin());
}

}  // namespace

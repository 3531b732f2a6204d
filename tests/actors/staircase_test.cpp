/*
 * Loads small floors drawn as text and checks when a staircase becomes seen and when it changes
 * the floor. A step onto it reveals it, stops input and, once the transition has run, puts the
 * hero on floor 2; a reward notification reveals it from a distance and fills the hero's health; a
 * throw passing over it leaves it unseen. Each drawing starts at (10, 10) with H one column and
 * one row in, so the hero begins at (11, 11).
 */
#include "actors/Staircase.h"

#include <gtest/gtest.h>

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
using RT = Config::RoomType;
using Key = Game::ENotificationMsgType;
using testing_support::BusProbe;

using StaircaseTest = testing_support::ActorTest;

// The enemy in the niche below the staircase stands next to the hero once it arrives.
TEST_F(StaircaseTest, SteppingOntoAnUnseenStaircaseRevealsItAndGoesDown) {
    w.LoadFloor({"#####",  //
                 "#H>.#",  //
                 "##e##",  //
                 "#####"},
                10, 10);
    // Held as a Ref because it is tested again after the floor change, when it must read false; a
    // raw pointer could not tell that the staircase is gone.
    engine::Ref<Game::Staircase> stair(w.StairAt(12, 11));
    ASSERT_FALSE(stair->seen);
    // The probe has to exist before the step, or it would miss the tip posted during it.
    BusProbe tips(w.scene, Key::EGuidShow);

    w.Step(Dir::R);

    EXPECT_TRUE(stair->seen);
    EXPECT_TRUE(stair->VisualShown());
    EXPECT_EQ(tips.TipCount(Config::HELP_TYPE::NextLevel), 1);
    EXPECT_TRUE(w.Game().onLoad) << "input must stop at once";
    EXPECT_EQ(Hero().hp, 3) << "an enemy struck the hero on the staircase";

    w.Seconds(1.0);
    EXPECT_EQ(Hero().floor, 1) << "the floor changed before the transition closed";
    EXPECT_TRUE(stair);

    ASSERT_TRUE(w.WaitPlayable());
    EXPECT_EQ(Hero().floor, 2);
    EXPECT_EQ(Hero().cur_x, 32);
    EXPECT_EQ(Hero().cur_y, 32);
    EXPECT_EQ(Played("event:/nextLevel"), 1);
    EXPECT_FALSE(stair) << "the old floor's staircase outlived it";
}

class StaircaseAdTest : public StaircaseTest, public ::testing::WithParamInterface<Key> {};

TEST_P(StaircaseAdTest, WatchedAdvertisementRevealsTheStaircaseAndFillsThePurse) {
    w.LoadFloor({"#########",  //
                 "#H.....>#",  //
                 "#########"},
                10, 10);
    Game::Staircase* stair = w.StairAt(17, 11);
    EXPECT_EQ(stair->GetNode().Parent(), Game::MapControler::GetObjectRoot());
    EXPECT_EQ(stair->GetNode().LocalPosition(), Util::ToRealPos(17, 11, 0));
    // Lowered to 1 so that reaching 5 below shows the effect of the reward.
    Hero().hp = 1;
    w.Step(Dir::R);
    ASSERT_FALSE(stair->VisualShown()) << "the light should not reach it yet";

    Game::NotificationCenter::Get().PostDispatchEvent(GetParam());

    EXPECT_TRUE(stair->seen);
    EXPECT_TRUE(stair->VisualShown());
    EXPECT_EQ(Hero().hp, 5);
    EXPECT_EQ(Hero().textCurHp->text, "5/5");
}

INSTANTIATE_TEST_SUITE_P(Rewards, StaircaseAdTest,
                         ::testing::Values(Key::EADReward, Key::EADRewardReborn));

TEST_F(StaircaseTest, ThrowFliesOverTheStaircaseAndRevealsNothing) {
    w.LoadFloor({"########",  //
                 "#H.>..2#",  //
                 "########"},
                10, 10);

    w.Throw(Dir::R);

    ASSERT_NE(w.EnemyAt(16, 11), nullptr);
    EXPECT_EQ(w.EnemyAt(16, 11)->hp, 1);
    EXPECT_EQ(w.Map().GetRoomType(13, 11), RT::Stair);
    ASSERT_NE(w.StairAt(13, 11), nullptr);
    EXPECT_FALSE(w.StairAt(13, 11)->seen) << "a throw is not a step";
}

}  // namespace

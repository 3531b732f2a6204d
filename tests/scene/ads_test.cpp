/*
 * Plays rewarded advertisements through the whole scene: a button asks the SDK object for a video,
 * the ad service reports back through a listener, and the reward reaches the player over the
 * notification bus. AdsTest puts in a scripted service that records requests and lets the test
 * fire the callbacks; HouseAdsTest runs the game's own advertisements on their panel. Callbacks
 * take effect in the next frame, so a frame has to run between firing one and checking its result.
 * Payment is read from the allowances, the hero's hp and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "actors/Player.h"
#include "actors/Staircase.h"
#include "core/Config.h"
#include "core/GameMain.h"
#include "core/NotificationCenter.h"
#include "platform/ads/HouseAds.h"
#include "presentation/AnyThingSDK.h"
#include "presentation/ShowToponADMono.h"
#include "support/BusProbe.h"
#include "support/ScriptedAds.h"
#include "support/TestWorld.h"

namespace {

using Game::Config;
using Key = Game::ENotificationMsgType;
using platform::AdService;
using testing_support::BusProbe;
using testing_support::ScriptedAds;
using testing_support::TestWorld;

// The position in adIdAndroid gives an id its meaning: entry 0 pays the floor bonus, entry 1 the
// revival.
const std::string& FloorId() {
    return Config::adIdAndroid[0];
}
const std::string& RebornId() {
    return Config::adIdAndroid[1];
}

// A node that is not found counts as not shown, and so does one whose parent is hidden.
bool Shown(TestWorld& w, const std::string& name) {
    engine::Node* node = w.Find(name);
    return node && node->ActiveInHierarchy();
}

// Compares whole lines, unlike the log's own Count and Contains, which are given parts of lines
// here.
bool HasLine(TestWorld& w, const std::string& line) {
    const auto& lines = w.Log().Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The scene with a rewarded-video service that the test answers for.
class AdsTest : public ::testing::Test {
protected:
    Game::AnyThingSDK& Sdk() { return *Game::AnyThingSDK::GetAnyThingSDK(); }
    Game::ShowToponADMono& Bonus() {
        return *w.Find("adCanvas")->GetComponent<Game::ShowToponADMono>();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The frame afterwards
    // lets the effects of the click settle.
    void Click(const std::string& name) {
        ASSERT_TRUE(w.Click(name)) << name;
        w.Frame();
    }
    void OpenBonusPanel() { Click("AdButton"); }
    // A placement loaded as it would be after the preload; the requests so far are forgotten.
    void Preloaded(const std::string& placementId) {
        // false means load only: the video must wait for a press even after it has arrived.
        Sdk().loadVideo(placementId, false);
        ads.Fill(placementId);
        w.Frame();
        ads.loads.clear();
    }
    // A run on a floor whose staircase is out of sight, the hero down to one coin.
    void StartLowOnCoins() {
        w.StartRun();
        // Column and row count from zero, so the staircase > is at (10, 1).
        w.LoadFloor({"############", "#H........>#", "############"});
        // With one coin left, any refill up to hpMax is plain to see.
        w.Hero().hp = 1;
    }

    ScriptedAds ads;  // outlives the world, which calls it until the end
    TestWorld w{WithAds(ads)};

private:
    static TestWorld::Options WithAds(ScriptedAds& service) {
        TestWorld::Options options;
        // The world gets a pointer, not a copy, so the test sees each request in its own object.
        options.ads = &service;
        return options;
    }
};

TEST_F(AdsTest, BonusButtonFollowsTheAllowances) {
    struct Case {
        int floorTimes, allTimes;
        bool usable;
        std::string tips;  // shown when the button is disabled
    } cases[] = {
        {1, 4, true, ""},
        {0, 2, false, "本层次数已用尽"},
        {1, 0, false, "全部次数已用尽"},
        {0, 0, false, "全部次数已用尽"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floorTimes << " all " << c.allTimes);
        // Set before the panel opens, since the button and its text are worked out at that moment.
        w.Game().adFloorTimes = c.floorTimes;
        w.Game().adAllTimes = c.allTimes;
        OpenBonusPanel();
        Game::ShowToponADMono& bonus = Bonus();
        EXPECT_EQ(bonus._showAdButton->interactable, c.usable);
        EXPECT_EQ(bonus.textTips->GetNode().ActiveSelf(), !c.usable);
        if (!c.usable) {
            EXPECT_EQ(bonus.textTips->text, c.tips);
            // A press that slips through anyway asks for nothing and keeps telling why.
            bonus.textTips->text.clear();
            // Calls the handler itself, past the disabled button, so the handler has to check the
            // allowances on its own.
            bonus.ShowADTopon();
            EXPECT_EQ(bonus.textTips->text, c.tips);
            EXPECT_TRUE(ads.loads.empty());
            EXPECT_TRUE(ads.shows.empty());
        }
        Click("CloseAdCanvasButton");
        EXPECT_FALSE(Shown(w, "adCanvas"));
    }
}

TEST_F(AdsTest, ShowBeforeInitialisationLoadsAndShowsOnceLoaded) {
    OpenBonusPanel();
    Click("ShowAdButton");
    // The press comes within the first three seconds, before the service is initialised, and must
    // not wait for that.
    EXPECT_EQ(ads.initCalls, 0);
    EXPECT_EQ(ads.LoadedIds(), std::vector<std::string>{FloorId()});
    EXPECT_TRUE(ads.loads[0].extras.empty());
    EXPECT_TRUE(ads.shows.empty());
    // Disabled while the video loads, so a second press cannot ask again. No reason is shown, as
    // the allowances are not used up.
    EXPECT_FALSE(Bonus()._showAdButton->interactable);
    EXPECT_FALSE(Bonus().textTips->GetNode().ActiveSelf());

    ads.Fill(FloorId());
    w.Frame();
    EXPECT_EQ(ads.shows, std::vector<std::string>{FloorId()});
    // The wish to show at once is used up by this video; left set, it would make the next preload
    // start by itself.
    EXPECT_FALSE(Sdk().showImd);
    // Still disabled: only reopening the panel refreshes it.
    EXPECT_FALSE(Bonus()._showAdButton->interactable);
}

TEST_F(AdsTest, InitialisesAfterThreeSecondsThenPreloadsBothPlacements) {
    // Stops just short of the three seconds, then steps just past them.
    w.Seconds(2.9);
    EXPECT_EQ(ads.initCalls, 0);
    w.Seconds(0.2);
    ASSERT_EQ(ads.initCalls, 1);
    EXPECT_EQ(ads.appId, w.GetServices().settings.adAppIdAndroid);
    EXPECT_EQ(ads.appKey, w.GetServices().settings.adAppKey);
    EXPECT_EQ(Sdk().adIdList, Config::adIdAndroid);

    ads.initListener->Success();
    EXPECT_TRUE(ads.loads.empty()) << "acted on before the frame";
    w.Frame();
    EXPECT_EQ(ads.LoadedIds(), (std::vector<std::string>{FloorId(), RebornId()}));
    for (const auto& load : ads.loads) EXPECT_TRUE(load.extras.empty());

    // Preloaded, not shown.
    ads.Fill(FloorId());
    ads.Fill(RebornId());
    // Both videos are there, but no one pressed a button, so none may start.
    w.Frames(2);
    EXPECT_TRUE(ads.shows.empty());
    w.Seconds(10);
    EXPECT_EQ(ads.initCalls, 1);
}

TEST_F(AdsTest, FailedInitialisationOnlyLogs) {
    w.Seconds(3.1);
    ads.initListener->Failure("network unreachable");
    w.Frame();
    EXPECT_EQ(w.Log().Count("network unreachable"), 1);
    // Without a working service nothing is preloaded.
    EXPECT_TRUE(ads.loads.empty());
}

TEST_F(AdsTest, EveryCallbackWritesItsLogLine) {
    using Listener = AdService::RewardedListener;
    const auto& info = ScriptedAds::kInfo;
    // Lines are matched to the letter, uneven dashes included: five before Floor, six before
    // Reborn. The flag of Closed is written as True or False.
    struct Case {
        std::function<void(Listener&)> fire;
        std::string line;
    } cases[] = {
        {[](Listener& l) { l.Loaded(FloorId()); }, "Developer onRewardedVideoAdLoaded------"},
        {[](Listener& l) { l.LoadFailed(FloorId(), "3001", "no fill"); },
         "Developer onRewardedVideoAdLoadFail------:code3001--message:no fill"},
        {[&](Listener& l) { l.PlayStart(FloorId(), info); },
         "Developer onRewardedVideoAdPlayStart------"},
        {[&](Listener& l) { l.PlayEnd(FloorId(), info); },
         "Developer onRewardedVideoAdPlayEnd------"},
        {[](Listener& l) { l.PlayFailed(FloorId(), "2002", "expired"); },
         "Developer onRewardedVideoAdPlayFail------code:2002---message:expired"},
        {[&](Listener& l) { l.Closed(FloorId(), true, info); },
         "Developer onRewardedVideoAdPlayClosed------isReward:True"},
        {[&](Listener& l) { l.Closed(RebornId(), false, info); },
         "Developer onRewardedVideoAdPlayClosed------isReward:False"},
        {[&](Listener& l) { l.Clicked(FloorId(), info); },
         "Developer onRewardVideoAdPlayClicked------"},
        {[&](Listener& l) { l.Reward(FloorId(), info); }, "Developer onReward-----Floor"},
        {[&](Listener& l) { l.Reward(RebornId(), info); }, "Developer onReward------Reborn"},
    };
    Sdk().loadVideo(FloorId(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied for each case, so the line found must come from this callback.
        w.Log().Clear();
        c.fire(*ads.listener);
        w.Frame();
        EXPECT_TRUE(HasLine(w, c.line));
    }
}

TEST_F(AdsTest, ClosingAnAdPreloadsTheNextOfThatPlacement) {
    Preloaded(RebornId());
    // Set by hand so that the check at the end proves closing clears it; without this it could be
    // false all along.
    Sdk().showImd = true;
    ads.CloseEarly(RebornId());
    w.Frame();
    EXPECT_EQ(ads.LoadedIds(), std::vector<std::string>{RebornId()});
    EXPECT_FALSE(Sdk().showImd);
}

TEST_F(AdsTest, FloorRewardPaysOnce) {
    StartLowOnCoins();
    Game::Staircase* stair = w.StairAt(10, 1);
    ASSERT_NE(stair, nullptr);
    // Makes sure that it is the reward that reveals the staircase, not the hero's own sight.
    ASSERT_FALSE(stair->seen);
    Preloaded(FloorId());
    OpenBonusPanel();
    Click("ShowAdButton");
    ASSERT_EQ(ads.shows, std::vector<std::string>{FloorId()});

    // Both messages are watched, since a reward must post the one that belongs to its placement
    // and not the other.
    BusProbe floorPaid(w.scene, Key::EADReward), revived(w.scene, Key::EADRewardReborn);
    ads.WatchToEnd(FloorId());
    w.Frame();
    EXPECT_EQ(floorPaid.Count(), 1);
    EXPECT_EQ(revived.Count(), 0);
    // Watching costs one from the total, 4 to 3, and the floor's only one; the revival allowance
    // is left alone.
    EXPECT_EQ(w.Game().adAllTimes, 3);
    EXPECT_EQ(w.Game().adFloorTimes, 0);
    EXPECT_EQ(w.Game().adRebornTimes, 1);
    EXPECT_EQ(w.Hero().hp, w.Hero().hpMax);
    EXPECT_TRUE(stair->seen);
    EXPECT_TRUE(Shown(w, "rewardTips"));
    EXPECT_FALSE(Shown(w, "adCanvas"));
    EXPECT_EQ(ads.LoadedIds(), std::vector<std::string>{FloorId()}) << "the next one preloaded";

    // More frames must not deliver the same reward again.
    w.Seconds(1);
    EXPECT_EQ(floorPaid.Count(), 1);
    // This floor's bonus is spent.
    OpenBonusPanel();
    EXPECT_FALSE(Bonus()._showAdButton->interactable);
    EXPECT_EQ(Bonus().textTips->text, "本层次数已用尽");
}

TEST_F(AdsTest, RevivePaysOutOnTheRevivePanel) {
    StartLowOnCoins();
    w.Game().OpenReborn();
    // Gives the revive panel time to come up before it is looked for.
    w.Seconds(2);
    ASSERT_TRUE(Shown(w, "rebornCanvas"));
    Preloaded(RebornId());
    Click("RebornWatchButton");
    ASSERT_EQ(ads.shows, std::vector<std::string>{RebornId()});

    BusProbe floorPaid(w.scene, Key::EADReward), revived(w.scene, Key::EADRewardReborn);
    ads.WatchToEnd(RebornId());
    w.Frame();
    EXPECT_EQ(revived.Count(), 1);
    EXPECT_EQ(floorPaid.Count(), 0);
    EXPECT_FALSE(Shown(w, "rebornCanvas"));
    EXPECT_FALSE(w.Game().gameOver);
    // A revival is paid from its own allowance; the total stays at 4.
    EXPECT_EQ(w.Game().adRebornTimes, 0);
    EXPECT_EQ(w.Game().adAllTimes, 4);
    EXPECT_EQ(w.Hero().hp, w.Hero().hpMax);
    EXPECT_TRUE(w.Playable());
}

TEST_F(AdsTest, NothingIsPaidWithoutTheRewardOfAKnownPlacement) {
    const auto& info = ScriptedAds::kInfo;
    struct Case {
        const char* name;
        std::function<void(AdService::RewardedListener&)> fire;
    } cases[] = {
        {"closed early", [&](auto& l) { l.Closed(FloorId(), false, info); }},
        {"unknown placement", [&](auto& l) { l.Reward("c0123456789abc", info); }},
        // The other platform's ids are as unknown here as any.
        {"iOS placement", [&](auto& l) { l.Reward(Config::adIdIos[0], info); }},
    };
    StartLowOnCoins();
    // Loaded without being shown, so the callbacks below are the only thing that could pay.
    Sdk().loadVideo(FloorId(), false);
    BusProbe floorPaid(w.scene, Key::EADReward), revived(w.scene, Key::EADRewardReborn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fire(*ads.listener);
        w.Frame();
    }
    EXPECT_EQ(floorPaid.Count() + revived.Count(), 0);
    // The dash matters: the other callbacks log onRewardVideo... or onRewardedVideo..., which this
    // must not count.
    EXPECT_EQ(w.Log().Count("Developer onReward-"), 0);
    EXPECT_EQ(w.Game().adAllTimes, 4);
    EXPECT_EQ(w.Game().adFloorTimes, 1);
    EXPECT_EQ(w.Hero().hp, 1);
}

// Records the thread each post of the floor bonus arrives on.
struct ThreadProbe {
    // The bus is reached through a static Get and outlives the probe, so the destructor has to
    // take the listener off again. The delegate holds this object's address: the probe must stay
    // where it was built.
    ThreadProbe() { Bus().AddEventListener(Key::EADReward, Delegate()); }
    ~ThreadProbe() { Bus().RemoveEventListener(Key::EADReward, Delegate()); }
    static Game::NotificationCenter& Bus() { return Game::NotificationCenter::Get(); }
    // Built anew for adding and for removing, so the bus has to recognise a delegate by its object
    // and method.
    Game::NotificationDelegate Delegate() {
        return Game::NotificationDelegate::Bind(this, &ThreadProbe::On);
    }
    void On(const Game::Notification&) { threads.push_back(std::this_thread::get_id()); }
    std::vector<std::thread::id> threads;
};

TEST_F(AdsTest, CallbacksFromOtherThreadsAreHandledOnTheFrameThread) {
    StartLowOnCoins();
    Sdk().loadVideo(FloorId(), false);
    ThreadProbe probe;
    constexpr int kThreads = 4, kClicks = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kClicks; ++k) ads.listener->Clicked(FloorId(), ScriptedAds::kInfo);
            // Just one of the four threads brings a reward, so exactly one payment is due.
            if (t == 0) ads.listener->Reward(FloorId(), ScriptedAds::kInfo);
        });
    }
    // After the join every callback has returned, so an empty probe shows that none was acted on
    // from its own thread.
    for (auto& t : threads) t.join();
    EXPECT_TRUE(probe.threads.empty());
    EXPECT_EQ(w.Game().adAllTimes, 4);

    w.Frame();
    // 4 * 50 = 200 clicks, none lost and all handled in a single frame.
    EXPECT_EQ(w.Log().Count("Developer onRewardVideoAdPlayClicked------"), kThreads * kClicks);
    ASSERT_EQ(probe.threads.size(), 1u);
    EXPECT_EQ(probe.threads[0], std::this_thread::get_id());
    EXPECT_EQ(w.Game().adAllTimes, 3);
}

// The game's own advertisements, played on its own panel.
class HouseAdsTest : public ::testing::Test {
protected:
    // Brings each test to the same point: an advertisement has just begun over the floor-bonus
    // panel, and the hero has one coin. A failed ASSERT in here keeps the test body from running.
    void SetUp() override {
        // Initialised at 3 s, both placements filled half a second later.
        w.Seconds(4);
        ASSERT_TRUE(House().IsReady(FloorId()));
        ASSERT_TRUE(House().IsReady(RebornId()));
        w.StartRun();
        w.Hero().hp = 1;
        ASSERT_TRUE(w.Click("AdButton"));
        w.Frame();
        ASSERT_TRUE(w.Click("ShowAdButton"));
        w.Frame();
        ASSERT_TRUE(Shown(w, "HouseAdPanel"));
    }
    // The cast to a reference throws if the world runs another service, so such a test fails at
    // once.
    platform::HouseAds& House() { return dynamic_cast<platform::HouseAds&>(w.GetServices().ads); }
    const std::string& Countdown() {
        return w.Find("HouseAdPanel")->Find("countdown")->GetComponent<engine::Text>()->text;
    }

    TestWorld w;
};

TEST_F(HouseAdsTest, WatchingToTheEndPays) {
    EXPECT_EQ(Countdown(), "5");
    w.Seconds(2);
    EXPECT_EQ(Countdown(), "3");
    EXPECT_EQ(w.Game().adAllTimes, 4) << "paid before the end";

    // 5.1 s in all, just past the length of the advertisement.
    w.Seconds(3.1);
    EXPECT_FALSE(Shown(w, "HouseAdPanel"));
    EXPECT_EQ(w.Game().adAllTimes, 3);
    EXPECT_EQ(w.Game().adFloorTimes, 0);
    EXPECT_EQ(w.Hero().hp, w.Hero().hpMax);
    EXPECT_TRUE(w.Log().Contains("isReward:True"));
    // Long enough for the next one to load, which takes half a second.
    w.Seconds(1);
    EXPECT_TRUE(House().IsReady(FloorId())) << "the next one preloaded";
}

TEST_F(HouseAdsTest, ClosingEarlyPaysNothing) {
    w.Seconds(2);
    ASSERT_TRUE(w.Click("CloseHouseAdButton"));
    w.Frames(2);
    EXPECT_FALSE(Shown(w, "HouseAdPanel"));
    EXPECT_FALSE(House().IsPlaying());
    EXPECT_TRUE(w.Log().Contains("isReward:False"));

    // Longer than the whole advertisement, so a countdown still running behind the closed panel
    // would have paid by now.
    w.Seconds(6);
    EXPECT_EQ(w.Log().Count("Developer onReward-"), 0);
    EXPECT_EQ(w.Game().adAllTimes, 4);
    EXPECT_EQ(w.Game().adFloorTimes, 1);
    EXPECT_EQ(w.Hero().hp, 1);
}

// The floor-bonus panel is still open behind an advertisement closed early; its button works
// again, and watching the next one to the end pays.
TEST_F(HouseAdsTest, ClosedEarlyTheBonusButtonWorksAgain) {
    // The pointer is kept over the closing: the same panel must recover without being reopened.
    auto* bonus = w.Find("adCanvas")->GetComponent<Game::ShowToponADMono>();
    ASSERT_FALSE(bonus->_showAdButton->interactable);
    ASSERT_TRUE(w.Click("CloseHouseAdButton"));
    w.Frames(2);
    ASSERT_TRUE(Shown(w, "adCanvas"));
    EXPECT_TRUE(bonus->_showAdButton->interactable);
    EXPECT_FALSE(bonus->textTips->GetNode().ActiveSelf());

    // The next advertisement is still loading: the press waits for it and then plays it.
    ASSERT_TRUE(w.Click("ShowAdButton"));
    // The load takes about half of this second, so the advertisement has been playing for the
    // other half. The 5.5 s below cover the rest of its 5 s.
    w.Seconds(1);
    ASSERT_TRUE(Shown(w, "HouseAdPanel"));
    w.Seconds(5.5);
    EXPECT_EQ(w.Game().adAllTimes, 3);
    EXPECT_EQ(w.Hero().hp, w.Hero().hpMax);
}

}  // namespace

namespace {

// The hero stands still while an advertisement covers the screen, and walks again after.
TEST_F(HouseAdsTest, NoStepsWhileTheAdvertisementPlays) {
    const int i = w.Hero().cur_x, j = w.Hero().cur_y;
    // Left and up from the start cell stay in the start room, so either would be a step.
    for (engine::KeyCode arrow : {engine::KeyCode::LeftArrow, engine::KeyCode::UpArrow}) {
        // Held for two frames and then released for two, so a step would have had time to begin.
        w.scene.GetInput().KeyDown(arrow);
        w.Frames(2);
        w.scene.GetInput().KeyUp(arrow);
        w.Frames(2);
    }
    EXPECT_EQ(w.Hero().cur_x, i);
    EXPECT_EQ(w.Hero().cur_y, j);
    // Outlasts the advertisement; afterwards neither onLoad nor gameOver may be left set.
    w.Seconds(5.5);
    ASSERT_FALSE(Shown(w, "HouseAdPanel"));
    EXPECT_FALSE(w.Game().onLoad);
    EXPECT_FALSE(w.Game().gameOver);
}

}  // namespace

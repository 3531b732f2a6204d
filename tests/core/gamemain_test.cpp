/*
 * Drives a whole GameMain inside a TestWorld and checks its run cycle, its settings and its launch
 * from the outside. The tests call methods, click buttons, move the hero or post bus events, let
 * simulated frames pass where a wait is involved, and then read public fields, visible panels,
 * transition triggers, sounds and log lines. The timed flows and the launch outcomes are tables of
 * cases, each fed to one test body. The launch happens while the TestWorld is being built, so a
 * test that needs its own preferences or back end prepares them first and declares them before the
 * world, which also makes them outlive it.
 */
#include "core/GameMain.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "actors/Player.h"
#include "platform/backend/HttpBackend.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Toggle.h"
#include "platform/storage/MemoryPreferences.h"
#include "support/BusProbe.h"
#include "support/ScriptedBackend.h"
#include "support/TestWorld.h"

using namespace Game;
using testing_support::BusProbe;
using testing_support::ScriptedBackend;
using testing_support::TestWorld;

namespace {

// Routine waits are met on the first frame at or after their end; this keeps the checks clear
// of the frame on which a wait ends.
constexpr double kMargin = 0.02;

double Now(const TestWorld& w) {
    return w.scene.GetTime().time;
}

// The target is absolute, counted from `from`, so the overshoot of one call does not add to the
// next. With 0 seconds no frame runs at all, and the caller sees the state exactly as the last
// call left it.
void RunUntil(TestWorld& w, double from, double seconds) {
    while (Now(w) < from + seconds) w.Frame();
}

// A null node counts as hidden, so a check for false also passes where the world has no such node.
bool Shown(const engine::Node* node) {
    return node && node->ActiveSelf();
}

const std::string& LastTrigger(const TestWorld& w) {
    return w.Game().transition->LastTrigger();
}

// Compares whole names, so "smallOver" is not counted as "small"; each match adds the comparison's
// true as 1.
int TriggerCount(const TestWorld& w, const std::string& trigger) {
    int n = 0;
    for (const std::string& t : w.Game().transition->Triggers()) n += t == trigger;
    return n;
}

// Both counter helpers take their numbers in the order floor, whole run, revivals. A new run has
// 1, 4, 1, so tests put in other numbers first to make a reset visible.
void SetAdCounters(GameMain& g, int floor, int all, int reborn) {
    g.adFloorTimes = floor;
    g.adAllTimes = all;
    g.adRebornTimes = reborn;
}

void ExpectAdCounters(const GameMain& g, int floor, int all, int reborn) {
    EXPECT_EQ(g.adFloorTimes, floor);
    EXPECT_EQ(g.adAllTimes, all);
    EXPECT_EQ(g.adRebornTimes, reborn);
}

// Takes one more coin than the hero's hp, so the loss exceeds what is left whatever the hero holds
// at that moment.
void Die(TestWorld& w) {
    w.Hero().LoseCoin(w.Hero().hp + 1);
}

// ---- the timed flows ------------------------------------------------------------------------

struct Checkpoint {
    // Checkpoints of a flow must stand in rising order, since RunUntil only moves forward and
    // would read a past moment at the present time.
    double at;  // seconds after the flow began
    bool onLoad;
    bool gameOver;
    bool loading;
    const char* trigger;  // the transition's latest trigger
    bool panel;           // the flow's own panel is up
};

// One row of the flow table. What setUp spends is not part of the timing, because the clock of the
// flow is read between setUp and begin.
struct FlowCase {
    const char* name;
    std::function<void(TestWorld&)> setUp;
    std::function<void(TestWorld&)> begin;
    // A pointer to member, because the table is built without any world; the test applies it to
    // the GameMain of its own world. Where it is null the `panel` column of the checkpoints is not
    // read.
    engine::Node* GameMain::*panel;  // none for the next floor
    std::vector<Checkpoint> checkpoints;
};

class Flow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(Flow, ShowsCoverFirstAndLiftsItLastWithItsWaits) {
    const FlowCase& flow = GetParam();
    TestWorld w;
    flow.setUp(w);
    // Taken before begin, so any time that begin itself uses up counts towards the checkpoints.
    const double t0 = Now(w);
    flow.begin(w);
    for (const Checkpoint& c : flow.checkpoints) {
        RunUntil(w, t0, c.at);
        SCOPED_TRACE(testing::Message() << flow.name << " at " << c.at << " s");
        EXPECT_EQ(w.Game().onLoad, c.onLoad);
        EXPECT_EQ(w.Game().gameOver, c.gameOver);
        EXPECT_EQ(Shown(w.Game().loading), c.loading);
        EXPECT_EQ(LastTrigger(w), c.trigger);
        if (flow.panel) {
            EXPECT_EQ(Shown(w.Game().*flow.panel), c.panel);
        }
    }
}

void Nothing(TestWorld&) {}
void Play(TestWorld& w) {
    w.StartRun();
}
// The hero stands directly left of the staircase, so a single step to the right takes it to the
// next floor.
void PlayOnStairs(TestWorld& w) {
    w.StartRun();
    w.LoadFloor({"####", "#H>#", "####"}, 30, 30);
}
// Two seconds are more than the 1.2 after which the GameOver row expects its panel, so a restart
// begins from a game over that has fully settled.
void PlayUntilGameOver(TestWorld& w) {
    w.StartRun();
    w.Game().GoGameOver();
    w.Seconds(2);
}

// Short form for the table below, where each change is bracketed: with 0.02, a wait of 1.1 s is
// checked at 1.08, still the old state, and at 1.12, already the new one.
const double m = kMargin;
// In the flows that return to play, onLoad falls first and the cover goes later: Start at 1.1 and
// 2.6 s, NextLevel at 1.1 and 2.1, ReStart at 0.5 and 2.0. GameOver and Reborn keep the cover up
// and differ at once in onLoad, which only GameOver sets. The row names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    GameMain, Flow,
    ::testing::Values(
        FlowCase{"Start",
                 Nothing,
                 [](TestWorld& w) { w.Game().StartGame(); },
                 &GameMain::gameStartPanel,
                 {{0, true, false, true, "small", true},
                  {1.1 - m, true, false, true, "small", true},
                  {1.1 + m, false, false, true, "big", false},
                  {2.6 - m, false, false, true, "big", false},
                  {2.6 + m, false, false, false, "big", false}}},
        // The staircase runs this one and goes with the old floor; the cover must still lift.
        FlowCase{"NextLevel",
                 PlayOnStairs,
                 [](TestWorld& w) { w.Step(Config::Dir::R); },
                 nullptr,
                 {{0, true, false, true, "small", false},
                  {1.1 - m, true, false, true, "small", false},
                  {1.1 + m, false, false, true, "big", false},
                  {2.1 - m, false, false, true, "big", false},
                  {2.1 + m, false, false, false, "big", false}}},
        FlowCase{"GameOver",
                 Play,
                 [](TestWorld& w) { w.Game().GoGameOver(); },
                 &GameMain::gameOverPanel,
                 {{0, true, true, true, "smallOver", false},
                  {1.2 - m, true, true, true, "smallOver", false},
                  {1.2 + m, true, true, true, "smallOver", true}}},
        FlowCase{"Reborn",
                 Play,
                 [](TestWorld& w) { w.Game().OpenReborn(); },
                 &GameMain::rebornCanvas,
                 {{0, false, true, true, "smallOver", false},
                  {1.4 - m, false, true, true, "smallOver", false},
                  {1.4 + m, false, true, true, "smallOver", true}}},
        // Restarting fires no "big".
        FlowCase{"ReStart",
                 PlayUntilGameOver,
                 [](TestWorld& w) { w.Game().ReStart(); },
                 &GameMain::gameOverPanel,
                 {{0, true, true, true, "bigOver", false},
                  {0.5 - m, true, true, true, "bigOver", false},
                  {0.5 + m, false, false, true, "bigOver", false},
                  {2.0 - m, false, false, true, "bigOver", false},
                  {2.0 + m, false, false, false, "bigOver", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- starting, floors and restarting ---------------------------------------------------------

TEST(GameMainRun, PressingStartTwiceStartsOneRun) {
    TestWorld w;
    ASSERT_TRUE(w.Click("StartButton"));
    w.Frame();
    ASSERT_TRUE(w.Game().onLoad);
    // The first press has already set onLoad. The direct call goes around the button and the click
    // after it goes through it; both must be ignored, leaving one "small" trigger and one start
    // sound.
    w.Game().StartGame();
    ASSERT_TRUE(w.Click("StartButton"));
    ASSERT_TRUE(w.WaitPlayable());
    EXPECT_EQ(TriggerCount(w, "small"), 1);
    EXPECT_EQ(w.Audio().Count("event:/uiStart"), 1);
}

TEST(GameMainRun, NewRunResetsEveryAllowanceAndShowsTheFirstTip) {
    TestWorld w;
    BusProbe tips(w.scene, ENotificationMsgType::EGuidShow);
    SetAdCounters(w.Game(), 0, 0, 0);
    w.Game().beginScore = 99;
    // Moves the clock away from the launch, so a start time taken before the run would not equal
    // Now() below.
    w.Clock().Advance(platform::TimeSpan::FromMinutes(3));
    w.StartRun();
    ExpectAdCounters(w.Game(), 1, 4, 1);
    EXPECT_EQ(w.Game().beginScore, 0);
    EXPECT_EQ(w.Game().startTime, w.Clock().Now());
    ASSERT_EQ(tips.Count(), 1);
    // The cast to a reference throws if the post carries another type of argument, and the count
    // asserted before it keeps posts[0] within range.
    EXPECT_EQ(dynamic_cast<const EventArgsHelpIndex&>(*tips.posts[0].param).index,
              static_cast<int32_t>(Config::HELP_TYPE::First));
    EXPECT_EQ(w.Hero().floor, 1);
}

TEST(GameMainRun, NextFloorResetsOnlyTheFloorAllowance) {
    TestWorld w;
    PlayOnStairs(w);
    // None of these equals its new-run value, so 0, 2, 0 turning into 1, 2, 0 shows that the floor
    // counter alone was refilled.
    SetAdCounters(w.Game(), 0, 2, 0);
    w.Step(Config::Dir::R);
    ASSERT_TRUE(w.WaitPlayable());
    ExpectAdCounters(w.Game(), 1, 2, 0);
    EXPECT_EQ(w.Hero().floor, 2);
    EXPECT_EQ(w.Audio().Count("event:/nextLevel"), 1);
}

TEST(GameMainRun, RestartBeginsAFreshRunWithoutTheFirstTip) {
    TestWorld w;
    // The run is first taken to floor 2, so that finding the hero on floor 1 at the end can only
    // come from the restart.
    PlayOnStairs(w);
    w.Step(Config::Dir::R);
    ASSERT_TRUE(w.WaitPlayable());
    w.Game().GoGameOver();
    w.Seconds(2);
    SetAdCounters(w.Game(), 0, 1, 0);
    w.Game().beginScore = 40;
    w.Clock().Advance(platform::TimeSpan::FromMinutes(7));
    // Created after the first run began, so that run's own tip is not counted and the expected
    // number is 0.
    BusProbe tips(w.scene, ENotificationMsgType::EGuidShow);

    w.Game().ReStart();
    // Score and start time are read before any frame runs: ReStart sets them at once and does not
    // leave them to the timed part of the flow.
    EXPECT_EQ(w.Game().beginScore, 0);
    EXPECT_EQ(w.Game().startTime, w.Clock().Now());
    ASSERT_TRUE(w.WaitPlayable());
    ExpectAdCounters(w.Game(), 1, 4, 1);
    EXPECT_EQ(w.Hero().floor, 1);
    EXPECT_EQ(tips.Count(), 0);
}

TEST(GameMainRun, ASaveThatIsNotAcceptedStartsANewRunAndStays) {
    TestWorld w;
    const std::string path = w.GetServices().settings.dataFolder + "/savedata.json";
    // This is well-formed JSON, so the refusal has to come from its content. GameMain then goes
    // straight into a new run, without the offer to load, and leaves the file where it is.
    ASSERT_TRUE(w.GetServices().files.Write(path, "{\"broken\":true}"));
    w.Game().CheckSave();
    EXPECT_TRUE(w.Game().onLoad);
    EXPECT_FALSE(Shown(w.Game().loadSaveCanvas));
    EXPECT_TRUE(w.GetServices().files.Exists(path));
}

TEST(GameMainRun, FloorBonusAdvertisementSpendsBothAllowances) {
    TestWorld w;
    w.StartRun();
    // The handler runs within the post, as the counters are read without a frame in between. One
    // reward takes 1 from the floor and 1 from the run, 1, 4 becoming 0, 3, and leaves the revival
    // alone.
    NotificationCenter::Get().PostDispatchEvent(ENotificationMsgType::EADReward);
    ExpectAdCounters(w.Game(), 0, 3, 1);
}

// ---- death, revive and game over ------------------------------------------------------------

TEST(GameMainDeath, ReviveOfferOnlyWhileARevivalIsLeft) {
    struct Case {
        int revivesLeft;
        bool offered;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.revivesLeft);
        TestWorld w;
        w.StartRun();
        w.Game().adRebornTimes = c.revivesLeft;
        Die(w);
        EXPECT_TRUE(w.Game().gameOver);
        // At the moment of death only onLoad tells the two paths apart: game over sets it, the
        // revive offer does not. The panels come after 1.2 and 1.4 s, hence the two seconds before
        // they are checked.
        EXPECT_EQ(w.Game().onLoad, !c.offered);
        w.Seconds(2);
        EXPECT_EQ(Shown(w.Game().rebornCanvas), c.offered);
        EXPECT_EQ(Shown(w.Game().gameOverPanel), !c.offered);
    }
}

TEST(GameMainDeath, AfterARevivalTheNextDeathEndsTheRun) {
    TestWorld w;
    w.StartRun();
    Die(w);
    w.Seconds(2);
    Die(w);  // during the offer: refused
    // A game over would have set onLoad at once, so false shows that the second death did not
    // start one.
    EXPECT_FALSE(w.Game().onLoad);

    const int music = w.Audio().Count("event:/bgm");
    // Hidden by the test itself, so that the last check of this canvas sees only what the later
    // death does.
    w.Game().rebornCanvas->SetActive(false);
    NotificationCenter::Get().PostDispatchEvent(ENotificationMsgType::EADRewardReborn);
    EXPECT_EQ(w.Game().adRebornTimes, 0);
    EXPECT_FALSE(w.Game().gameOver);
    EXPECT_FALSE(Shown(w.Game().loading));
    EXPECT_EQ(w.Audio().Count("event:/bgm"), music + 1);

    // The revival went from 1 to 0 above, so this death takes the game over path.
    Die(w);
    EXPECT_TRUE(w.Game().onLoad);
    EXPECT_TRUE(w.Game().gameOver);
    w.Seconds(2);
    EXPECT_TRUE(Shown(w.Game().gameOverPanel));
    EXPECT_FALSE(Shown(w.Game().rebornCanvas));
}

TEST(GameMainDeath, GivingUpSettlesAtOnceUnderTheCover) {
    TestWorld w;
    w.StartRun();
    Die(w);
    w.Seconds(2);
    // Sounds are compared with a count taken just before, since earlier steps of the test may have
    // played the same event.
    const int music = w.Audio().Count("event:/gameOver");
    // No frame runs after this call: the panel is up immediately, without the 1.2 s wait that
    // GoGameOver has.
    w.Game().GiveUpReborn();
    EXPECT_TRUE(w.Game().onLoad);
    EXPECT_TRUE(w.Game().gameOver);
    EXPECT_TRUE(Shown(w.Game().gameOverPanel));
    EXPECT_TRUE(Shown(w.Game().loading));
    EXPECT_EQ(w.Audio().Count("event:/gameOver"), music + 1);
}

// ---- settings and the control layout --------------------------------------------------------

TEST(GameMainSettings, TogglesTakeEffectAtOnce) {
    TestWorld w;
    GameMain& g = w.Game();
    // The argument reads the other way round from the name: true silences and false restores. The
    // same holds for the music and for the haptics below.
    g.SetAudioOnOff(true);
    // Plays a sound while muted, so there is a volume of 0 to read back.
    g.ButtonSelSound();
    EXPECT_EQ(g.AudioVolume, 0);
    EXPECT_EQ(w.Audio().LastVolume("event:/uiSel"), 0.0f);
    g.SetAudioOnOff(false);
    EXPECT_EQ(g.AudioVolume, 1);

    g.SetBGMOnOff(true);
    EXPECT_EQ(g.bgmVolume, 0);
    EXPECT_EQ(w.Audio().LastVolume("event:/bgm"), 0.0f);  // the music that is playing
    g.SetBGMOnOff(false);
    EXPECT_EQ(w.Audio().LastVolume("event:/bgm"), 1.0f);

    g.SetHapticOnOff(true);
    EXPECT_FALSE(g.Haptic);
    g.SetHapticOnOff(false);
    EXPECT_TRUE(g.Haptic);
}

TEST(GameMainSettings, LayoutChoiceIsStored) {
    TestWorld w;
    // Left comes first because a world without a stored layout starts on the right, so both rounds
    // are real changes. The default of -1 tells a missing key from a stored 0.
    for (bool left : {true, false}) {
        w.Game().SetButtonLeftRight(left);
        EXPECT_EQ(Shown(w.Game().leftButton), left);
        EXPECT_EQ(Shown(w.Game().rightButton), !left);
        EXPECT_EQ(w.Prefs().GetInt("leftContrl", -1), left ? 1 : 0);
    }
}

TEST(GameMainSettings, StartScreenRestoresTheStoredLayout) {
    struct Case {
        std::optional<int> stored;
        bool left;
    };
    // The third case has nothing stored: the layout falls back to the right, and the launch must
    // not write the key by itself, which the HasKey check shows.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        platform::MemoryPreferences prefs;
        if (c.stored) prefs.SetInt("leftContrl", *c.stored);
        TestWorld::Options options;
        options.prefs = &prefs;
        TestWorld w(options);
        EXPECT_EQ(Shown(w.Game().leftButton), c.left);
        EXPECT_EQ(Shown(w.Game().rightButton), !c.left);
        EXPECT_EQ(w.Game().contrlTog->IsOn(), c.left);
        EXPECT_EQ(prefs.HasKey("leftContrl"), c.stored.has_value());
    }
}

// ---- launch and the back-end check ----------------------------------------------------------

// The start screen's line of why the launch plays offline; empty while it is hidden.
std::string OfflineLine(TestWorld& w) {
    const engine::Node* line = w.Find("offlineReason");
    return Shown(line) ? line->GetComponent<engine::Text>()->text : "";
}

TEST(GameMainLaunch, StartsOfflineWithoutABackEnd) {
    TestWorld w;
    const GameMain& g = w.Game();
    EXPECT_EQ(GameMain::GetGameMain(), &g);
    EXPECT_EQ(w.scene.GetTime().targetFrameRate, 120);
    EXPECT_NE(g.ac, nullptr);
    EXPECT_FALSE(g.serverFine);
    EXPECT_FALSE(g.buttonRankList->interactable);
    // The Chinese part says that the connection to the server failed and the game is entered
    // directly.
    EXPECT_TRUE(w.Log().Contains("[ERROR]链接服务器异常直接进入游戏"));
    EXPECT_TRUE(w.Log().Contains("playing offline: no back-end server is set"));
    EXPECT_EQ(OfflineLine(w), Texts::Get(Txt::OfflineNoServer));
    EXPECT_TRUE(Shown(g.gameStartPanel));
    EXPECT_FALSE(Shown(g.loginPanel));
    EXPECT_EQ(g.highScore->text, "HIGH SCORE:0");
    EXPECT_EQ(w.Audio().Count("event:/bgm"), 1);
}

TEST(GameMainLaunch, ServerSettingsThatCannotBeUsedAreToldApartFromNoServer) {
    platform::HttpBackend backend("/nonexistent/dungeon-data");
    TestWorld::Options options;
    options.backend = &backend;
    // An ftp address is of no use to an HTTP back end, so this launch has settings but cannot work
    // with them, which needs another message than having none.
    options.backendConfig = platform::BackendConfig{"id", "key", "ftp://127.0.0.1:21"};
    TestWorld w(options);
    w.Frames(2);
    EXPECT_EQ(OfflineLine(w), Texts::Get(Txt::OfflineBadSettings));
    EXPECT_TRUE(
        w.Log().Contains("playing offline: the back-end settings (the server address "
                         "ftp://127.0.0.1:21, the application id or key) cannot be used"));
}

TEST(GameMainLaunch, GameServiceButtonOnlyOnIOS) {
    TestWorld w;
    EXPECT_FALSE(Shown(&w.Game().buttonGameCenter->GetNode()));
    w.scene.platform.isIOS = true;
    // Start decides whether the button shows, so it has to run again after the platform flag
    // changes.
    w.Game().Start();
    EXPECT_TRUE(Shown(&w.Game().buttonGameCenter->GetNode()));
}

TEST(GameMainLaunch, StoredHighScoreIsOnTheStartScreen) {
    platform::MemoryPreferences prefs;
    prefs.SetInt("highScore", 321);
    TestWorld::Options options;
    options.prefs = &prefs;
    TestWorld w(options);
    EXPECT_EQ(w.Game().highScore->text, "HIGH SCORE:321");
}

// The first fields script the back end, the later ones state the outcome. An empty `user` means
// nobody is signed in; an empty `probe` means the launch must stop before it saves its
// "TestObject".
struct LaunchCase {
    const char* name;
    bool initializeFails;
    bool currentUserFails;
    bool probeFails;
    std::optional<platform::BackendUser> user;
    std::optional<std::string> probe;  // the words of the saved "TestObject"
    bool online;
    bool startScreen;
    bool signUp;
};

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, EndsOnTheStartScreenTheSignUpOrOffline) {
    const LaunchCase& c = GetParam();
    ScriptedBackend backend;
    if (c.initializeFails) backend.initializeError = ScriptedBackend::Fail();
    if (c.currentUserFails) backend.currentUserError = ScriptedBackend::Fail();
    if (c.probeFails) backend.saveError = ScriptedBackend::Fail();
    // Set even where a call is scripted to fail: in UserLookUpFails ann exists, yet g.user must
    // stay empty.
    backend.currentUser = c.user;
    TestWorld::Options options;
    options.backend = &backend;
    options.backendConfig = platform::BackendConfig{"id", "key", "https://dungeon.example"};
    TestWorld w(options);
    const GameMain& g = w.Game();

    ASSERT_EQ(backend.initialized.size(), 1u);
    EXPECT_EQ(backend.initialized[0].appId, w.GetServices().settings.backend.appId);
    EXPECT_EQ(backend.initialized[0].server, w.GetServices().settings.backend.server);
    // The launch tries the server out by saving one object, greeting the known player by name and
    // anyone else as new.
    const auto probes = backend.SavedOf("TestObject");
    if (c.probe) {
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].fields.at("words"), *c.probe);
    } else {
        EXPECT_TRUE(probes.empty());
    }
    EXPECT_EQ(g.serverFine, c.online);
    EXPECT_EQ(g.buttonRankList->interactable, c.online);
    EXPECT_EQ(w.Log().Contains("[ERROR]链接服务器异常直接进入游戏"), !c.online);
    // The service's refusal of the launch is told once, in the log and under the title.
    EXPECT_EQ(w.Log().Count(
                  "playing offline: the server at https://dungeon.example answered with error 503"),
              c.online ? 0 : 1);
    EXPECT_EQ(OfflineLine(w), c.online ? "" : Texts::Get(Txt::OfflineServerError));
    EXPECT_EQ(Shown(g.gameStartPanel), c.startScreen);
    EXPECT_EQ(Shown(g.loginPanel), c.signUp);
    // A user found before a failed probe is kept.
    EXPECT_EQ(g.user.has_value(), c.user && !c.initializeFails && !c.currentUserFails);
}

const platform::BackendUser kAnn{"u1", "ann"};

// The launch goes through initialize, user look-up and probe, and the first failure ends it
// offline. Unreachable and UserLookUpFails therefore expect no probe, while the ProbeFails rows
// do. Sign-up is offered only online: NewPlayerProbeFails lands on the start screen although
// nobody is signed in.
INSTANTIATE_TEST_SUITE_P(
    GameMain, Launch,
    ::testing::Values(
        LaunchCase{"KnownPlayer", false, false, false, kAnn, "Hello ann", true, true, false},
        LaunchCase{"NewPlayer", false, false, false, std::nullopt, "Hello new!", true, false, true},
        LaunchCase{"ProbeFails", false, false, true, kAnn, "Hello ann", false, true, false},
        LaunchCase{"NewPlayerProbeFails", false, false, true, std::nullopt, "Hello new!", false,
                   true, false},
        LaunchCase{"UserLookUpFails", false, true, false, kAnn, std::nullopt, false, true, false},
        LaunchCase{"Unreachable", true, false, false, kAnn, std::nullopt, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameMainLaunch, UserLookUpAfterSignUpOpensTheStartScreen) {
    ScriptedBackend backend;
    TestWorld::Options options;
    options.backend = &backend;
    TestWorld w(options);
    ASSERT_TRUE(Shown(w.Game().loginPanel));

    w.Game().GetUser();  // still nobody
    EXPECT_FALSE(Shown(w.Game().gameStartPanel));

    // Error and user are set together, so a GetUser that looked at the user despite the error
    // would be caught here. Clearing the error alone then makes the next look-up succeed.
    backend.currentUserError = ScriptedBackend::Fail();
    backend.currentUser = kAnn;
    w.Game().GetUser();  // a failure changes nothing
    EXPECT_FALSE(w.Game().user.has_value());
    EXPECT_FALSE(Shown(w.Game().gameStartPanel));

    backend.currentUserError.reset();
    w.Game().GetUser();
    ASSERT_TRUE(w.Game().user.has_value());
    EXPECT_EQ(w.Game().user->username, "ann");
    EXPECT_TRUE(Shown(w.Game().gameStartPanel));
    EXPECT_TRUE(w.Game().serverFine);
}

}  // namespace

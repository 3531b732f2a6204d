/*
 * Checks how key presses and on-screen buttons turn into walk and throw events. The shared fixture
 * puts the hero in an empty room, feeds raw input into the scene, advances frames and records the
 * events posted on the bus with two probes. Keyboard and touch follow the same rhythm, an
 * immediate step, a pause of half a second and then a step every 0.15 s, but differ in which
 * guards hold them back. Releases need a frame of their own before the next press, so that they
 * are seen.
 */
#include "platform/engine/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "support/BusProbe.h"
#include "support/TestWorld.h"

using namespace Game;
using engine::KeyCode;
using testing_support::BusProbe;
using testing_support::TestWorld;
using Dir = Config::Dir;
using Dirs = std::vector<Dir>;

namespace {

// The hero stands in the middle with four free cells on every side.
const std::vector<std::string> kRoom = {"###########", "#.........#", "#.........#", "#.........#",
                                        "#.........#", "#....H....#", "#.........#", "#.........#",
                                        "#.........#", "#.........#", "###########"};

constexpr double kDt = testing_support::SceneRunner::kDefaultDt;

// A repeat lands on the first frame at which its wait has passed, give or take the frame on
// which the press itself was seen.
void ExpectGaps(const BusProbe& probe, const std::vector<double>& expected) {
    const std::vector<double> gaps = probe.Gaps();
    // More gaps than expected are allowed, since a hold may go on repeating; only the leading ones
    // are compared.
    ASSERT_GE(gaps.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(gaps[k], expected[k], kDt + 1e-4) << "gap " << k;
}

// An empty room to walk about in, with the step timer well past its interval.
class Steps : public ::testing::Test {
protected:
    void SetUp() override {
        w.StartRun();
        w.LoadFloor(kRoom, 27, 27);
        w.Seconds(0.5);
    }

    engine::Input& In() { return w.scene.GetInput(); }
    void Press(KeyCode k) { In().KeyDown(k); }
    void Release(KeyCode k) { In().KeyUp(k); }
    // Looks only under the right-hand layout, which is the one in use when no choice is stored.
    engine::Node& Control(const std::string& name) { return *w.Game().rightButton->Find(name); }
    // Uses one frame for the press and one for the release, so two taps in a row begin two frames
    // apart, well inside the 0.15 s step interval.
    void Tap(const std::string& name) {
        In().PointerDown(Control(name));
        w.Frame();
        In().PointerUp(Control(name));
        w.Frame();
    }

    // The probes attach to this world's scene, so it must be declared first; they are then also
    // destroyed before it.
    TestWorld w;
    BusProbe walks{w.scene, ENotificationMsgType::EMoveKeyDown};
    BusProbe throws{w.scene, ENotificationMsgType::EAttackKeyDown};
};

// ---- keyboard -------------------------------------------------------------------------------

using Keyboard = Steps;

TEST_F(Keyboard, TapWalksOnceAtOnce) {
    Press(KeyCode::UpArrow);
    w.Frame();
    EXPECT_EQ(walks.Dirs(), Dirs{Dir::U});
    Release(KeyCode::UpArrow);
    w.Seconds(1);
    EXPECT_EQ(walks.Count(), 1);
    EXPECT_TRUE(w.Game().FirstDown);
}

TEST_F(Keyboard, HoldWalksAgainAfterHalfASecondThenEveryInterval) {
    Press(KeyCode::RightArrow);
    w.Seconds(1.0);
    // The steps fall at about 0, 0.5, 0.65 and 0.8 s, so one second of holding is enough to yield
    // the three gaps.
    ExpectGaps(walks, {0.5, 0.15, 0.15});
    EXPECT_EQ(throws.Count(), 0);
}

TEST_F(Keyboard, SwitchingArrowsKeepsTheRepeatPhase) {
    Press(KeyCode::RightArrow);
    w.Frame();
    w.Seconds(0.3);
    Press(KeyCode::UpArrow);
    w.Frame();
    // Changing arrows after 0.3 s neither steps at once nor restarts the wait. The next step comes
    // 0.5 s after the first one, in the new direction, and the test stops before the following
    // step at 0.65 s.
    EXPECT_EQ(walks.Count(), 1);
    w.Seconds(0.3);
    EXPECT_EQ(walks.Dirs(), (Dirs{Dir::R, Dir::U}));
    ExpectGaps(walks, {0.5});
}

TEST_F(Keyboard, FirstOfUpDownLeftRightWins) {
    struct Case {
        std::vector<KeyCode> keys;
        Dir dir;
    };
    // Priority runs up, down, left, right: down with left held gives down, and with all four held
    // up wins.
    const Case cases[] = {
        {{KeyCode::RightArrow, KeyCode::LeftArrow}, Dir::L},
        {{KeyCode::LeftArrow, KeyCode::DownArrow}, Dir::D},
        {{KeyCode::DownArrow, KeyCode::UpArrow}, Dir::U},
        {{KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::UpArrow}, Dir::U},
    };
    for (bool attack : {false, true}) {
        BusProbe& probe = attack ? throws : walks;
        for (const Case& c : cases) {
            // Holding Space turns the same arrows into throws, so both events are held to the same
            // priority. One post per case gives the count of 4.
            if (attack) Press(KeyCode::Space);
            for (KeyCode k : c.keys) Press(k);
            w.Frame();
            ASSERT_FALSE(probe.posts.empty());
            EXPECT_EQ(probe.Dirs().back(), c.dir) << "attack " << attack;
            for (KeyCode k : c.keys) Release(k);
            Release(KeyCode::Space);
            w.Frame();
        }
        EXPECT_EQ(probe.Count(), 4);
    }
}

TEST_F(Keyboard, SpaceWithAnArrowThrowsOncePerPressAndNeverWalks) {
    Press(KeyCode::Space);
    Press(KeyCode::RightArrow);
    w.Frame();
    EXPECT_EQ(throws.Dirs(), Dirs{Dir::R});
    EXPECT_TRUE(w.Hero().readyAttack);
    w.Seconds(1);
    EXPECT_EQ(throws.Count(), 1);

    // Space stays down throughout; pressing the arrow afresh is enough for a second throw.
    Release(KeyCode::RightArrow);
    w.Frame();
    Press(KeyCode::RightArrow);
    w.Frame();
    EXPECT_EQ(throws.Count(), 2);
    EXPECT_EQ(walks.Count(), 0);
}

TEST_F(Keyboard, ReleasingSpaceDisarmsOnlyAThrowItArmed) {
    Press(KeyCode::Space);
    w.Frame();
    EXPECT_TRUE(w.Hero().readyAttack);
    Release(KeyCode::Space);
    w.Frame();
    EXPECT_FALSE(w.Hero().readyAttack);

    // Here the on-screen button arms the throw and Space is up. Thirty frames of keyboard polling
    // must not disarm it.
    In().PointerDown(Control("ButtonAttack"));
    w.Frames(30);
    EXPECT_TRUE(w.Hero().readyAttack);
}

TEST_F(Keyboard, NothingWhileLoadingOrAfterDeathAndTheTimerStandsStill) {
    struct Case {
        bool onLoad;
        bool gameOver;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        GameMain& g = w.Game();
        g.onLoad = c.onLoad;
        g.gameOver = c.gameOver;
        // The step timer must not advance while input is blocked, so its value is compared exactly
        // after more than a second of frames.
        const float timer = g.countTime;
        Press(KeyCode::UpArrow);
        Press(KeyCode::Space);
        w.Frame();
        Release(KeyCode::Space);
        Press(KeyCode::R);
        w.Seconds(1);
        EXPECT_EQ(walks.Count() + throws.Count(), 0);
        EXPECT_EQ(g.countTime, timer);
        EXPECT_TRUE(w.scene.TakeScreenCaptureRequests().empty());
        Release(KeyCode::UpArrow);
        Release(KeyCode::R);
        w.Frame();
        g.onLoad = false;
        g.gameOver = false;
    }
    // With both flags cleared a fresh press walks again, which shows the block leaves nothing
    // behind.
    Press(KeyCode::UpArrow);
    w.Frame();
    EXPECT_EQ(walks.Count(), 1);
}

TEST_F(Keyboard, RCapturesTheScreenOnlyWithNoArrowHeld) {
    Press(KeyCode::R);
    w.Frame();
    EXPECT_EQ(w.scene.TakeScreenCaptureRequests(), std::vector<std::string>{"adfdf.png"});
    Release(KeyCode::R);
    Press(KeyCode::LeftArrow);
    w.Frame();
    Press(KeyCode::R);
    w.Frame();
    // An empty result also relies on the earlier call having drained the list; otherwise the first
    // capture would still be there.
    EXPECT_TRUE(w.scene.TakeScreenCaptureRequests().empty());
}

// ---- on-screen controls ---------------------------------------------------------------------

using Touch = Steps;

TEST_F(Touch, SecondTapWithinTheIntervalIsIgnored) {
    Tap("ButtonRight");
    Tap("ButtonRight");
    EXPECT_EQ(walks.Count(), 1);
    w.Seconds(0.15);
    Tap("ButtonLeft");
    EXPECT_EQ(walks.Dirs(), (Dirs{Dir::R, Dir::L}));
}

TEST_F(Touch, KeyboardTapRightAfterAnOnScreenStepStillWalks) {
    Tap("ButtonRight");
    // The step interval limits on-screen taps only, so a key pressed two frames after a tap still
    // walks at once.
    Press(KeyCode::UpArrow);
    w.Frame();
    EXPECT_EQ(walks.Dirs(), (Dirs{Dir::R, Dir::U}));
}

TEST_F(Touch, KeyboardThrowDoesNotHoldBackTheNextTap) {
    Press(KeyCode::Space);
    Press(KeyCode::RightArrow);
    w.Frame();
    Release(KeyCode::Space);
    Release(KeyCode::RightArrow);
    w.Frame();
    // Had the throw restarted the step interval, this tap two frames later would be swallowed.
    Tap("ButtonLeft");
    EXPECT_EQ(throws.Count(), 1);
    EXPECT_EQ(walks.Dirs(), Dirs{Dir::L});
}

TEST_F(Touch, DirectionWithAttackHeldThrowsOnceAndNeverRepeats) {
    In().PointerDown(Control("ButtonAttack"));
    w.Frame();
    EXPECT_TRUE(w.Hero().readyAttack);
    In().PointerDown(Control("ButtonDown"));
    // Long enough for a walking hold to repeat many times, yet with attack held there is one throw
    // and no step.
    w.Seconds(1.5);
    EXPECT_EQ(throws.Dirs(), Dirs{Dir::D});
    EXPECT_EQ(walks.Count(), 0);

    In().PointerUp(Control("ButtonDown"));
    In().PointerUp(Control("ButtonAttack"));
    w.Frame();
    EXPECT_FALSE(w.Hero().readyAttack);
}

TEST_F(Touch, HeldDirectionRepeatsUntilLetGoOrLeft) {
    for (bool leave : {false, true}) {
        // Cleared in each round, so the gaps measured are those of the current hold and not the
        // pause between rounds.
        walks.posts.clear();
        engine::Node& up = Control("ButtonUp");
        In().PointerDown(up);
        w.Seconds(1.0);
        ExpectGaps(walks, {0.5, 0.15, 0.15});
        // Sliding off the button ends the hold just as lifting the finger does.
        leave ? In().PointerExit(up) : In().PointerUp(up);
        w.Frame();
        const int made = walks.Count();
        w.Seconds(1);
        EXPECT_EQ(walks.Count(), made) << "leave " << leave;
    }
}

TEST_F(Touch, RefusedWhileLoadingButNotForGameOver) {
    struct Case {
        bool onLoad;
        bool gameOver;
        int walks;
    };
    // Unlike the keyboard, the on-screen controls check only onLoad, so a tap after death still
    // posts a walk.
    for (const Case c : {Case{true, false, 0}, Case{false, true, 1}}) {
        walks.posts.clear();
        w.Game().onLoad = c.onLoad;
        w.Game().gameOver = c.gameOver;
        Tap("ButtonLeft");
        EXPECT_EQ(walks.Count(), c.walks) << "onLoad " << c.onLoad;
        w.Game().onLoad = false;
        w.Game().gameOver = false;
        // Lets the 0.15 s interval run out, so the next case is decided by its flags and not by
        // the previous tap.
        w.Seconds(0.2);
    }
}

}  // namespace

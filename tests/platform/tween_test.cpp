/*
 * Checks how tweens move nodes over time and when they call back. The scene is ticked in fixed
 * frames of 1/120 s, so a time such as 0.25 s is 30 frames and the position at that moment can be
 * worked out by hand. Positions on the way are compared with a tolerance, while the end of a tween
 * is mostly compared exactly, since the end value must be put in place and not approached by sums.
 * The later tests change the list of tweens from inside callbacks, where the order of the tweens
 * and of the steps within a frame matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"
#include "support/SceneRunner.h"

using engine::Node;
using engine::Vec3;
using tween::Ease;

namespace {

// Tolerance for positions on the way, where many small float steps add up.
constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Members are initialised in the order they are declared: run, tweens and node all need scene, so
// it has to stay first.
class TweenTest : public ::testing::Test {
protected:
    engine::Scene scene;
    testing_support::SceneRunner run{scene};
    tween::Tweens& tweens = scene.GetSystem<tween::Tweens>();
    Node& node = scene.CreateNode("mover");

    // Ticks `frames` frames and hands the node's offset from `start` to `check` after each.
    template <class F>
    void EachFrame(int frames, Vec3 start, F check) {
        for (int f = 0; f < frames; ++f) {
            run.Frame();
            check(node.LocalPosition() - start);
        }
    }
};

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InExpo, Ease::OutBounce}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(tween::Evaluate(e, 0), 0);
        EXPECT_NEAR(tween::Evaluate(e, 1), 1, 1e-6);
    }
}

TEST_F(TweenTest, EasedMovePassesThroughKnownPoints) {
    struct Case {
        Ease ease;
        double seconds;
        float x;
    };
    // InExpo is 2^(10(t-1)): at 0.5 that is 2^-5 = 0.03125. OutBounce starts as 7.5625 t², which
    // gives 0.3025 at 0.2; the point 0.5 lies on its second arc, 0.8 and 0.9 on the third.
    const Case cases[] = {
        {Ease::Linear, 0.5, 0.5f},         {Ease::Linear, 0.25, 0.25f},
        {Ease::InExpo, 0.5, 0.03125f},     {Ease::InExpo, 0.75, 0.1767767f},
        {Ease::OutBounce, 0.2, 0.3025f},   {Ease::OutBounce, 0.5, 0.765625f},
        {Ease::OutBounce, 0.9, 0.988125f}, {Ease::OutBounce, 0.8, 0.94f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ease) << " at " << c.seconds);
        // A new node for each case, because a move starts from where its node is. Going from 0 to
        // 1 in one second makes x the value of the curve itself.
        Node& n = scene.CreateNode("eased");
        tweens.MoveLocal(n, {1, 0, 0}, 1).SetEase(c.ease);
        run.Seconds(c.seconds);
        EXPECT_NEAR(n.LocalPosition().x, c.x, kEps);
        run.Seconds(1);
        EXPECT_EQ(n.LocalPosition(), (Vec3{1, 0, 0}));
    }
}

TEST_F(TweenTest, WorldMoveGoesThroughParentScale) {
    Node& parent = scene.CreateNode("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    Node& child = scene.CreateNode("child", &parent);
    // The parent sits at 10 with scale 2, so world (14, 2) is local (2, 1). Halfway the child is
    // at world (12, 1), local (1, 0.5); writing the world target as a local position would
    // overshoot.
    tweens.MoveWorld(child, {14, 2, 0}, 1);
    run.Seconds(0.5);
    ExpectNear(child.WorldPosition(), {12, 1, 0});
    ExpectNear(child.LocalPosition(), {1, 0.5f, 0});
    run.Seconds(0.5);
    ExpectNear(child.WorldPosition(), {14, 2, 0}, 1e-6f);
}

TEST_F(TweenTest, LocalYMoveLeavesTheOtherAxesToOthers) {
    node.SetLocalPosition({3, 0, 5});
    tweens.MoveLocalY(node, 4, 1);
    run.Seconds(0.5);
    // Moves x and z by hand in the middle of the tween. It may write y only, or this change would
    // be lost in the next frame.
    node.SetLocalPosition({7, node.LocalPosition().y, -1});
    run.Seconds(0.5);
    EXPECT_EQ(node.LocalPosition(), (Vec3{7, 4, -1}));
}

TEST_F(TweenTest, DelayedMoveWaitsAndStartsFromWhereTheNodeIsThen) {
    tweens.MoveLocal(node, {4, 0, 0}, 1).SetDelay(0.5f);
    run.Seconds(0.25);
    EXPECT_EQ(node.LocalPosition(), (Vec3{}));
    // Moved during the delay, so the start must be taken when the delay ends. Halfway from 2 to 4
    // is 3; a start taken at the call would give 2.
    node.SetLocalPosition({2, 0, 0});
    run.Seconds(0.25);
    EXPECT_EQ(node.LocalPosition(), (Vec3{2, 0, 0}));
    run.Seconds(0.5);
    EXPECT_NEAR(node.LocalPosition().x, 3, kEps);
}

TEST_F(TweenTest, EndlessLoopRestartsFromTheStartAfterOneDelay) {
    int steps = 0;
    int completions = 0;
    tweens.MoveLocalY(node, -10, 1)
        .SetDelay(0.5f)
        .SetLoops(-1)
        .SetEase(Ease::OutBounce)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completions; });
    // 0.5 s of delay and one pass of 1 s.
    run.Seconds(1.5);
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(node.LocalPosition().y, 0, kEps);  // back at the top, with no second delay
    run.Seconds(0.2);
    // 0.2 s into the second pass the bounce is at 0.3025, and 0.3025 * -10 = -3.025. With a second
    // delay the node would still be at 0.
    EXPECT_NEAR(node.LocalPosition().y, -3.025f, kEps);
    run.Seconds(2.8);
    // 4.5 s in all: the delay and four passes. An endless tween counts its steps but has no
    // completion to report.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.Count(), 1);
}

TEST_F(TweenTest, FiniteLoopsEndOnTheEndValueAfterTheLast) {
    int steps = 0;
    int completions = 0;
    tweens.MoveLocal(node, {0.3f, 0, 0}, 0.5f)
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] {
            ++completions;
            // The last pass reports its step before the completion, so a completion callback finds
            // all three counted.
            EXPECT_EQ(steps, 3);
        });
    // Two passes of 0.5 s and half of the third: the node is halfway to 0.3.
    run.Seconds(1.25);
    EXPECT_EQ(steps, 2);
    EXPECT_NEAR(node.LocalPosition().x, 0.15f, kEps);
    run.Seconds(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node.LocalPosition(), (Vec3{0.3f, 0, 0}));
}

TEST_F(TweenTest, CompletionPutsTheExactEndInPlaceThenCallsBackOnce) {
    const Vec3 to{0.1f, 0.7f, -2.1f};
    int completions = 0;
    Vec3 seen{};
    tween::Tween& t = tweens.MoveLocal(node, to, 0.3f).OnComplete([&] {
        ++completions;
        // The position is read inside the callback, so the exact end must be in place before it is
        // called.
        seen = node.LocalPosition();
    });
    engine::Ref<tween::Tween> ref(&t);
    run.Seconds(0.3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seen, to);
    // The reference empties once the tween has ended, so a holder can tell without touching the
    // tween.
    EXPECT_FALSE(ref);
    run.Seconds(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, TweensRunOnScaledTime) {
    scene.SetTimeScale(0.5f);
    tweens.MoveLocal(node, {1, 0, 0}, 1);
    run.Seconds(1);
    // One second of frames is half a second for the tween at this time scale.
    EXPECT_NEAR(node.LocalPosition().x, 0.5f, kEps);
}

TEST_F(TweenTest, PunchSwingsOutBackPastTheStartAndHome) {
    // 6 swings a second for 0.5 s: three swings ending at 1/6, 3/6 and 6/6 of the time.
    const Vec3 start{1, 2, 0};
    const Vec3 punch{1, -0.5f, 0};
    node.SetLocalPosition(start);
    tweens.Punch(node, punch, 0.5f, 6, 0.5f);
    // 0.5 s is 60 frames. Ten of them reach 1/6 of the time, where the whole punch is out; twenty
    // more reach 3/6, a third of the punch on the other side of the start; the last thirty go
    // home.
    EachFrame(10, start, [](Vec3) {});
    ExpectNear(node.LocalPosition() - start, punch);
    EachFrame(20, start, [](Vec3) {});
    ExpectNear(node.LocalPosition() - start, punch * (-1.0f / 3));
    EachFrame(30, start, [&](Vec3 d) {
        EXPECT_LE(std::abs(d.x), 1 + kEps);
        EXPECT_LE(std::abs(d.y), 0.5f + kEps);
    });
    EXPECT_EQ(node.LocalPosition(), start);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, PunchWithoutElasticityNeverCrossesTheStart) {
    const Vec3 start{-3, 0.25f, 0};
    node.SetLocalPosition(start);
    tweens.Punch(node, {0.6f, 0, 0}, 0.2f, 1, 0).SetDelay(0.15f);
    float furthest = 0;
    // 0.15 s of delay and 0.2 s of punch are 42 frames. The offset is zero during the delay, which
    // the bounds below also allow.
    EachFrame(42, start, [&](Vec3 d) {
        EXPECT_GE(d.x, -kEps);
        EXPECT_LE(d.x, 0.6f + kEps);
        EXPECT_EQ(d.y, 0);
        furthest = std::max(furthest, d.x);
    });
    // Keeps a punch that does not move at all from passing.
    EXPECT_GT(furthest, 0.5f);
    EXPECT_EQ(node.LocalPosition(), start);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsAtTheStart) {
    struct Case {
        const char* name;
        float duration;
        Vec3 strength;
        int vibrato;
        float randomness;
        bool snapping;
        bool fadeOut;
    };
    const Case cases[] = {
        {"camera", 0.19f, {0.25f, 0.25f, 0}, 23, 0, false, true},
        {"wild", 1, {0.5f, 1, 2}, 30, 90, false, false},
        {"snapped", 1, {3, 3, 3}, 10, 45, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 start{1.5f, -2, 0.25f};
        node.SetLocalPosition(start);
        tweens.Shake(node, c.duration, c.strength, c.vibrato, c.randomness, c.snapping, c.fadeOut);
        float furthest = 0;
        // The number of frames until the shake has ended: 0.19 * 120 = 22.8 gives 23. Taking off
        // 1e-3 keeps a product that rounding put just above a whole number from costing one more
        // frame.
        const int frames = static_cast<int>(std::ceil(c.duration * 120 - 1e-3));
        EachFrame(frames - 1, start, [&](Vec3 d) {
            EXPECT_LE(std::abs(d.x), c.strength.x + kEps);
            EXPECT_LE(std::abs(d.y), c.strength.y + kEps);
            EXPECT_LE(std::abs(d.z), c.strength.z + kEps);
            if (c.snapping) {
                // Snapping applies to the offset, not the position: the start at 1.5 is not whole,
                // and the node must still end there.
                EXPECT_EQ(d.x, std::round(d.x));
                EXPECT_EQ(d.y, std::round(d.y));
                EXPECT_EQ(d.z, std::round(d.z));
            }
            furthest = std::max(furthest, d.Length());
        });
        EXPECT_GT(furthest, 0.1f);
        // The last frame is run apart from the others, since it has to land on the start exactly.
        run.Frame();
        EXPECT_EQ(node.LocalPosition(), start);
        EXPECT_EQ(tweens.Count(), 0);
    }
}

TEST_F(TweenTest, ShakeWithoutRandomnessSwingsBackAndForthAtFullStrength) {
    // 4 swings of 0.25 s each; the last one returns to the start.
    const Vec3 strength{1, 0.5f, 0};
    tweens.Shake(node, 1, strength, 4, 0, false, false);
    run.Seconds(0.25);
    const Vec3 first = node.LocalPosition();
    // The direction of the first swing is left open, so each axis is divided by its own strength.
    // A swing along angle a gives (cos a, 0.5 sin a), and after the division its length is 1 for
    // any a.
    EXPECT_NEAR(std::hypot(first.x / strength.x, first.y / strength.y), 1, kEps);
    EXPECT_EQ(first.z, 0);
    run.Seconds(0.25);
    ExpectNear(node.LocalPosition(), first * -1);
    run.Seconds(0.25);
    ExpectNear(node.LocalPosition(), first);
    run.Seconds(0.25);
    EXPECT_EQ(node.LocalPosition(), (Vec3{}));
}

TEST_F(TweenTest, SingleJumpPeaksHalfwayAndLandsExactly) {
    const Vec3 start{0.5f, 0, 0};
    const Vec3 to{2.5f, 0.7f, -2.1f};
    node.SetLocalPosition(start);
    tweens.Jump(node, to, 1.5f, 1, 0.3f);
    run.Seconds(0.15);
    // Halfway, x is (0.5 + 2.5) / 2 = 1.5. The height 1.5 comes on top of the straight line, which
    // has reached 0.35 in y.
    ExpectNear(node.LocalPosition(), {1.5f, 0.35f + 1.5f, -1.05f});
    run.Seconds(0.15);
    EXPECT_EQ(node.LocalPosition(), to);
}

TEST_F(TweenTest, JumpsHopOnceEachAlongTheWay) {
    tweens.Jump(node, {4, 0, 0}, 2, 2, 1);
    // Two hops share the second: the tops come at 0.25 s and 0.75 s, with a touchdown at 0.5 s
    // between them.
    const Vec3 expected[] = {{1, 2, 0}, {2, 0, 0}, {3, 2, 0}};
    for (const Vec3& e : expected) {
        run.Seconds(0.25);
        ExpectNear(node.LocalPosition(), e);
    }
    run.Seconds(0.25);
    EXPECT_EQ(node.LocalPosition(), (Vec3{4, 0, 0}));
}

TEST_F(TweenTest, TweensDieSilentlyWithTheirNodeAndItsChildren) {
    Node& child = scene.CreateNode("child", &node);
    int calls = 0;
    tweens.MoveLocal(node, {5, 0, 0}, 0.5f).OnComplete([&] { ++calls; });
    tweens.Shake(child, 0.5f, {1, 1, 0}, 10, 90, false, true).OnStepComplete([&] { ++calls; });
    Node& bystander = scene.CreateNode("bystander");
    tweens.MoveLocal(bystander, {1, 0, 0}, 1);
    run.Seconds(0.25);
    scene.Destroy(node);
    run.Frame();
    // Destroying the node also takes its child, and with them both of their tweens; only the
    // bystander's is left.
    EXPECT_EQ(tweens.Count(), 1);
    run.Seconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bystander.LocalPosition(), (Vec3{1, 0, 0}));
}

TEST_F(TweenTest, KillAllStopsOnlyThatNodeWithoutCallbacks) {
    Node& other = scene.CreateNode("other");
    int calls = 0;
    tweens.MoveLocal(node, {1, 0, 0}, 0.5f).OnComplete([&] { ++calls; });
    tweens.Punch(node, {1, 0, 0}, 0.5f, 10, 1).OnComplete([&] { ++calls; });
    tweens.MoveLocal(other, {1, 0, 0}, 0.5f).OnComplete([&] { ++calls; });
    run.Seconds(0.25);
    const Vec3 where = node.LocalPosition();
    tweens.KillAll(node);
    EXPECT_EQ(tweens.Count(), 1);
    run.Seconds(0.5);
    // Killing leaves the node where it stood, neither sent to the end nor put back.
    EXPECT_EQ(node.LocalPosition(), where);
    // The one call comes from the other node's move, which ran on to its end.
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, StepCallbackMayKillItsOwnEndlessLoop) {
    int steps = 0;
    tween::Tween& t = tweens.MoveLocal(node, {1, 0, 0}, 0.25f).SetLoops(-1);
    t.OnStepComplete([&] {
        // Kills the tween from within its own step. The loop has to look again, after the
        // callback, whether it is still wanted: the node stays at the end of the second pass and
        // is not put back to the start.
        if (++steps == 2) t.Kill();
    });
    run.Seconds(2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(tweens.Count(), 0);
    EXPECT_EQ(node.LocalPosition(), (Vec3{1, 0, 0}));
}

// A callback acts on the frame it runs in: a tween it kills further down the list no longer
// moves in that frame, and one it makes moves first in the next.
TEST_F(TweenTest, CallbackKillsLaterTweensAtOnceWhileItsNewOnesWaitAFrame) {
    Node& later = scene.CreateNode("later");
    Node& fresh = scene.CreateNode("fresh");
    tween::Tween* slide = nullptr;
    tweens.MoveLocal(node, {1, 0, 0}, 0.25f).OnComplete([&] {
        // slide is captured by reference and set only after this lambda is made, which works
        // because no frame runs in between. Its tween is made second, so it stands behind this one
        // in the list.
        slide->Kill();
        tweens.MoveLocal(fresh, {1, 0, 0}, 1);
    });
    slide = &tweens.MoveLocal(later, {1, 0, 0}, 1);
    // One frame short of the 30 that the first move takes, so the next frame runs the callback.
    run.Frames(29);
    const Vec3 stopped = later.LocalPosition();
    run.Frame();
    EXPECT_EQ(node.LocalPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(later.LocalPosition(), stopped);
    EXPECT_EQ(fresh.LocalPosition(), (Vec3{}));
    run.Frame();
    EXPECT_NEAR(fresh.LocalPosition().x, run.Dt(), kEps);
    EXPECT_EQ(later.LocalPosition(), stopped);
}

TEST_F(TweenTest, CompletionMayReplaceEveryTweenOfItsNode) {
    int slideDone = 0;
    tweens.MoveLocal(node, {10, 0, 0}, 1).OnComplete([&] { ++slideDone; });
    tweens.MoveLocalY(node, 1, 0.25f).OnComplete([&] {
        // This also covers the tween whose completion is running, which must bear being killed at
        // that moment. The move made right after it must survive.
        tweens.KillAll(node);
        tweens.MoveLocalY(node, 5, 0.25f);
    });
    run.Seconds(0.25);
    const float x = node.LocalPosition().x;
    // The slide covers 10/120, about 0.083, a frame; the tolerance leaves room for one frame more
    // or less.
    EXPECT_NEAR(x, 2.5f, 0.1f);
    EXPECT_EQ(tweens.Count(), 1);
    run.Seconds(0.5);
    EXPECT_EQ(node.LocalPosition(), (Vec3{x, 5, 0}));
    EXPECT_EQ(slideDone, 0);
    EXPECT_EQ(tweens.Count(), 0);
}

// Ended tweens leave the list; the ones behind them move up and must still be the ones their
// holders stop.
TEST_F(TweenTest, TweensLeftAfterOthersEndedStillAnswerForThemselves) {
    Node& kept = scene.CreateNode("kept");
    Node& other = scene.CreateNode("other");
    tweens.MoveLocal(node, {1, 0, 0}, 0.1f);
    tween::Tween& keptSlide = tweens.MoveLocal(kept, {1, 0, 0}, 1);
    tweens.MoveLocal(other, {1, 0, 0}, 1);
    run.Seconds(0.25);
    ASSERT_EQ(tweens.Count(), 2);
    // The first tween has ended by now and left the list. This reference was taken before that and
    // must still stop its own tween, not the neighbour that moved up.
    keptSlide.Kill();
    EXPECT_FALSE(keptSlide.IsActive());
    const Vec3 stopped = kept.LocalPosition();
    const Vec3 moving = other.LocalPosition();
    run.Seconds(0.25);
    EXPECT_EQ(kept.LocalPosition(), stopped);
    EXPECT_GT(other.LocalPosition().x, moving.x);
    EXPECT_EQ(tweens.Count(), 1);
}

// A step callback that makes many tweens grows the list under the looping tween, which then
// goes on from where it was.
TEST_F(TweenTest, LoopGoesOnAfterItsCallbackFilledTheList) {
    Node& crowd = scene.CreateNode("crowd");
    int steps = 0;
    tween::Tween& loop = tweens.MoveLocal(node, {1, 0, 0}, 0.25f).SetLoops(3);
    loop.OnStepComplete([&] {
        ++steps;
        // These last 10 s, so all of them are still there at the end: three steps of 100 make the
        // 300 counted below.
        for (int i = 0; i < 100; ++i) tweens.MoveLocalY(crowd, 1, 10);
    });
    // One pass and half of the next.
    run.Seconds(0.375);
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(node.LocalPosition().x, 0.5f, 0.05f);
    run.Seconds(0.5);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(node.LocalPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(tweens.Count(), 300);
}

}  // namespace

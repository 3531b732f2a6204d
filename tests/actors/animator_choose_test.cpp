/*
 * Checks when the chooser component starts an animation state: on its first frame, at once on
 * request, or after a delay. A test calls the chooser, steps the scene frame by frame through the
 * runner, and reads the outcome from the animator's state and play count. The chooser keeps the
 * requested name in `playAniName`, which its start also reads, so what is set before the first
 * frame decides what that frame plays.
 */
#include <gtest/gtest.h>

#include <string>

#include "actors/AnimatorChoose.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "support/SceneRunner.h"

using Game::AnimatorChoose;

namespace {

constexpr engine::Color kHurtTint{1, 0, 0, 0.5f};

// An actor's "visual" node as the templates build it: sprite, animation controller and chooser.
class AnimatorChooseTest : public ::testing::Test {
protected:
    // Declared before the runner and the references below, which are all bound to this scene in
    // declaration order.
    engine::Scene scene;
    testing_support::SceneRunner run{scene};
    engine::Node& visual = scene.CreateNode("visual");
    engine::SpriteRenderer& sprite = visual.AddComponent<engine::SpriteRenderer>();
    engine::Animator& animator = visual.AddComponent<engine::Animator>();
    AnimatorChoose& chooser = visual.AddComponent<AnimatorChoose>();

    // Ticks just short of `seconds`, then the frame that completes them.
    void UpTo(float seconds) { run.Frames(static_cast<int>(seconds * 120 + 0.5f) - 1); }
};

TEST_F(AnimatorChooseTest, StartPlaysTheSceneStateAndFindsTheSprite) {
    chooser.playAniName = "playerIdle";
    run.Frame();
    EXPECT_EQ(animator.CurrentState(), "playerIdle");
    EXPECT_EQ(chooser.spriteRenderer, &sprite);
}

TEST_F(AnimatorChooseTest, StartWithoutAStatePlaysNothing) {
    run.Frame();
    EXPECT_EQ(animator.PlayCount(), 0);
}

TEST_F(AnimatorChooseTest, FindsTheFirstSpriteInTheTreeWhenItsNodeHasNone) {
    engine::Node& shop = scene.CreateNode("visual");
    engine::Node& base = scene.CreateNode("base", &shop);
    auto& first = base.AddComponent<engine::SpriteRenderer>();
    scene.CreateNode("color", &base).AddComponent<engine::SpriteRenderer>();
    auto& shopChooser = shop.AddComponent<AnimatorChoose>();
    run.Frame();
    EXPECT_EQ(shopChooser.spriteRenderer, &first);
}

TEST_F(AnimatorChooseTest, ChangeAniBeforeStartPlaysAtOnceAndStartDoesNotRestartIt) {
    // No frame has run yet, so start still lies ahead; a play count of 1 after it shows that start
    // leaves the running state alone.
    chooser.ChangeAni("enemyIdle");
    EXPECT_EQ(animator.CurrentState(), "enemyIdle");
    run.Frame();
    EXPECT_EQ(animator.PlayCount(), 1);
}

TEST_F(AnimatorChooseTest, ChangeAniKeepsARunningStateWhileTheLayeredFormRestartsIt) {
    // Gets start out of the way while no state is named, so that the play counts below come from
    // the calls alone.
    run.Frame();
    chooser.ChangeAni("playerHurtMove");
    const double began = animator.StateStartTime();
    run.Frames(30);
    chooser.ChangeAni("playerHurtMove");
    EXPECT_EQ(animator.PlayCount(), 1);
    EXPECT_EQ(animator.StateStartTime(), began);

    chooser.ChangeAni("playerHurtMove", 1, 0);
    EXPECT_EQ(animator.PlayCount(), 2);
    EXPECT_EQ(animator.StateStartTime(), scene.GetTime().time);
    EXPECT_EQ(animator.CurrentLayer(), 1);
    EXPECT_EQ(animator.StartNormalizedTime(), 0.0f);
    EXPECT_EQ(chooser.playAniName, "playerHurtMove");
}

TEST_F(AnimatorChooseTest, DelayedPlayClearsTheTintWhenItPlays) {
    run.Frame();
    sprite.color = kHurtTint;
    chooser.DelayPlayAnim("enemyDead", 0.2f);
    EXPECT_EQ(chooser.playAniName, "enemyDead") << "remembered at once";

    // 0.2 s is 24 frames at 120 a second; this runs 23 of them, and the single frame further down
    // is the one that plays.
    UpTo(0.2f);
    EXPECT_EQ(animator.CurrentState(), "");
    EXPECT_EQ(sprite.color, kHurtTint);
    run.Frame();
    EXPECT_EQ(animator.CurrentState(), "enemyDead");
    EXPECT_EQ(sprite.color, engine::Color::White());
    EXPECT_FALSE(chooser._delayAnim) << "nothing is pending any more";
}

TEST_F(AnimatorChooseTest, ASecondDelayedPlayReplacesThePendingOne) {
    run.Frame();
    chooser.DelayPlayAnim("playerb", 0.2f);
    run.Frames(6);
    chooser.DelayPlayAnim("players", 0.3f);

    // With the 6 frames above, this makes 41 since the first request, well past the 24 it asked
    // for, so a play count of 0 proves that it was replaced.
    UpTo(0.3f);
    EXPECT_EQ(animator.PlayCount(), 0) << "the first request never plays";
    run.Frame();
    EXPECT_EQ(animator.CurrentState(), "players");
    run.Seconds(1);
    EXPECT_EQ(animator.PlayCount(), 1);
}

TEST_F(AnimatorChooseTest, AnImmediateChangeDoesNotCancelThePendingPlay) {
    run.Frame();
    chooser.DelayPlayAnim("playerDead", 0.2f);
    chooser.ChangeAni("playerHurtMove");
    run.Seconds(0.2);
    EXPECT_EQ(animator.CurrentState(), "playerDead");
}

}  // namespace

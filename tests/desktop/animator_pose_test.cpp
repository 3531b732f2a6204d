// What an animator's state looks like at a moment of its clip.
#include <gtest/gtest.h>

#include "platform/engine/Animator.h"
#include "platform/engine/Scene.h"
#include "platform/sdl/AnimatorPose.h"
#include "scene/art/Art.h"

namespace {

using Game::art::Clip;
using Game::art::Keyframe;
using platform::sdl::AnimatorPose;

// The vertical offset stays 0 and the tint white, so dx and alpha stand for both.
Keyframe Frame(float time, std::string sprite, float dx, float scale, float alpha) {
    Keyframe k;
    k.time = time;
    k.sprite = std::move(sprite);
    k.offset = {dx, 0};
    k.scale = scale;
    k.tint = {1, 1, 1, alpha};
    return k;
}

// The middle key differs from its neighbours in sprite, offset, scale and alpha, so a sample taken
// from the wrong side of 0.5, or blended between keys, shows up in the checked values.
Clip Bounce(bool loop) {
    Clip c;
    c.state = "bounce";
    c.length = 1.0f;
    c.loop = loop;
    c.frames = {Frame(0, "up", 0, 1, 1), Frame(0.5f, "down", 1, 2, 0), Frame(1.0f, "up", 0, 1, 1)};
    return c;
}

struct SampleCase {
    const char* name;
    bool loop;
    float seconds;
    const char* sprite;
    float dx, scale, alpha;
};

class ClipSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ClipSampling, EachKeyframeHoldsUntilTheNext) {
    const SampleCase& c = GetParam();
    const AnimatorPose pose = AnimatorPose::Sample(Bounce(c.loop), c.seconds);
    EXPECT_EQ(c.sprite, pose.sprite);
    EXPECT_FLOAT_EQ(c.dx, pose.offset.x);
    EXPECT_FLOAT_EQ(c.scale, pose.scale);
    EXPECT_FLOAT_EQ(c.alpha, pose.tint.a);
}

// Nothing is blended: 0.49 still shows the first key and 0.5 shows the second. A looping clip of
// length 1 wraps, so 2.6 becomes 0.6 and gives "down", while without a loop 7.75 holds the last
// key. A time before the start gives the first key.
INSTANTIATE_TEST_SUITE_P(
    Moments, ClipSampling,
    ::testing::Values(SampleCase{"Start", false, 0, "up", 0, 1, 1},
                      SampleCase{"JustBeforeTheNextKey", false, 0.49f, "up", 0, 1, 1},
                      SampleCase{"AtAKeyframe", false, 0.5f, "down", 1, 2, 0},
                      SampleCase{"PastTheEndHolds", false, 7.75f, "up", 0, 1, 1},
                      SampleCase{"LoopWraps", true, 2.6f, "down", 1, 2, 0},
                      SampleCase{"BeforeTheStart", false, -1, "up", 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorPoseOf, AStateWithoutAClipShowsTheNumberAtTheEndOfItsName) {
    engine::Scene scene;
    const platform::art::ArtBank noArt;
    auto& animator = scene.CreateNode("visual").AddComponent<engine::Animator>();
    EXPECT_EQ("", AnimatorPose::Of(animator, 0, noArt).text);
    // No clip goes with this name, so the pose falls back to the trailing digits as text, with no
    // sprite and a scale of 1. Before anything was played the text was empty.
    animator.Play("noSuchStateAnywhere42");
    const AnimatorPose pose = AnimatorPose::Of(animator, 0, noArt);
    EXPECT_EQ("42", pose.text);
    EXPECT_EQ("", pose.sprite);
    EXPECT_FLOAT_EQ(1, pose.scale);
}

TEST(AnimatorPoseOf, EveryClipOfTheArtCanBeSampledOverItsWholeLength) {
    for (const Clip& clip : Game::art::Clips()) {
        SCOPED_TRACE(clip.state);
        // Runs 0.1 past the end so that holding or wrapping is covered too.
        for (float t = 0; t <= clip.length + 0.1f; t += 0.05f) {
            const AnimatorPose pose = AnimatorPose::Sample(clip, t);
            EXPECT_TRUE(std::isfinite(pose.scale));
            EXPECT_GE(pose.tint.a, 0);
        }
    }
}

}  // namespace

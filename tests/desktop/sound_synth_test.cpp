// The synthesised sounds and tunes: their length, their envelope and clean loop seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/SoundSynth.h"
#include "scene/art/Art.h"

namespace {

using Game::art::Sound;
using Game::art::Tune;
using Game::art::Wave;
using platform::sdl::SynthesizeSound;
using platform::sdl::SynthesizeTune;

// One millisecond is 8 samples at this rate, so the sample positions below can be read as times:
// 80 is 10 ms, 800 is 0.1 s.
constexpr int kRate = 8000;

// Takes the largest magnitude in the half-open range from `from` to `to`, cut off at the end of
// the buffer. An empty range gives 0, the same as silence, so the tests assert the buffer's size
// first.
float Peak(const std::vector<float>& v, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < v.size(); ++i) p = std::max(p, std::abs(v[i]));
    return p;
}

class EveryWave : public ::testing::TestWithParam<Wave> {};

TEST_P(EveryWave, ASoundLastsItsDurationUnderItsEnvelopeAndVolume) {
    Sound s;
    s.wave = GetParam();
    s.startHz = 300;
    s.endHz = 900;
    s.attack = 0.01f;
    s.decay = 0.05f;
    s.sustain = 0.5f;
    s.release = 0.05f;
    s.duration = 0.2f;
    s.volume = 0.6f;
    const std::vector<float> v = SynthesizeSound(s, kRate);
    // Has to stop the test on failure: with fewer than 8 samples, `v.size() - 8` below would wrap
    // around.
    ASSERT_EQ(static_cast<size_t>(0.2 * kRate), v.size());
    EXPECT_LE(Peak(v, 0, v.size()), 0.6f + 1e-4f);
    EXPECT_LT(Peak(v, 0, 8), 0.1f);                     // rises from silence
    EXPECT_GT(Peak(v, 80, 120), 0.3f);                  // full during the sustain
    EXPECT_LT(Peak(v, v.size() - 8, v.size()), 0.02f);  // and is released to nothing
}

INSTANTIATE_TEST_SUITE_P(Waves, EveryWave,
                         ::testing::Values(Wave::Square, Wave::Triangle, Wave::Saw, Wave::Sine,
                                           Wave::Noise));

TEST(TuneSynthesis, RestsAreSilentAndTheLoopSeamIsQuiet) {
    Tune t;
    t.stepSeconds = 0.1f;
    // A 0 is a rest. The longest voice sets the length: four steps of 0.1 s make 0.4 s, although
    // the second voice has only three.
    t.voices = {{Wave::Square, 0.5f, {60, 0, 64, 67}}, {Wave::Triangle, 0.4f, {48, 0, 0}}};
    const std::vector<float> v = SynthesizeTune(t, kRate);
    ASSERT_EQ(static_cast<size_t>(0.4 * kRate), v.size());
    EXPECT_NEAR(0.4, platform::sdl::TuneLength(t), 1e-6);
    EXPECT_EQ(0.0f, Peak(v, 800, 1600));  // the second step rests in every voice
    EXPECT_GT(Peak(v, 0, 800), 0.4f);
    // When the tune loops, the last sample is followed by the first, so this sum bounds the jump
    // between them.
    EXPECT_LT(std::abs(v.front()) + std::abs(v.back()), 0.02f);
    EXPECT_LE(Peak(v, 0, v.size()), 1.0f);
}

TEST(Pcm, EveryChannelGetsTheSameClampedSignal) {
    const std::vector<int16_t> pcm = platform::sdl::ToPcm16({0.5f, -2.0f}, 2);
    // 0.5 × 32767 is 16383.5, rounded to 16384, while -2 is first clamped to -1. The copies for
    // the two channels lie side by side.
    EXPECT_EQ((std::vector<int16_t>{16384, 16384, -32767, -32767}), pcm);
}

TEST(ArtSounds, EverySoundOfTheArtSynthesisesToItsLength) {
    for (const Sound& s : Game::art::Sounds()) {
        SCOPED_TRACE(s.eventPath);
        const std::vector<float> v = SynthesizeSound(s, kRate);
        EXPECT_EQ(static_cast<size_t>(s.duration * kRate), v.size());
        EXPECT_LE(Peak(v, 0, v.size()), 1.0f);
    }
}

}  // namespace

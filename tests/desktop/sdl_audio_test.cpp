// The sound card middleware keeps the same contract as the headless one, with a card (SDL's
// dummy driver) and without one.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/sdl/SdlAudio.h"
#include "scene/art/Art.h"
#include "support/ScopedEnv.h"

namespace {

using platform::EventInstance;
using platform::PlaybackState;
using platform::StopMode;
using platform::sdl::SdlAudio;

// Runs one set of checks on SdlAudio twice, once with a driver that opens a device and once with a
// driver name SDL does not know. The fixture sets the environment variable first, and each test
// body then creates its own SdlAudio over the game's sound bank. Apart from the device flag and
// the logged line, the expected results are the same in both runs, so callers need not ask whether
// there is a device.
struct Driver {
    const char* name;
    const char* sdlDriver;
    bool hasDevice;
};

// The variable has to be set before SdlAudio is created, because SDL picks its driver when audio
// is initialised. The fixture's members exist before the test body runs, which gives that order.
class EveryDriver : public ::testing::TestWithParam<Driver> {
protected:
    EveryDriver() : env_("SDL_AUDIODRIVER", std::string(GetParam().sdlDriver)) {
        engine::Log::SetStderr(false);
    }
    ~EveryDriver() override { engine::Log::SetStderr(true); }

    // The first sound of the game's list, or a made-up path when the list is empty, since front()
    // on an empty list is undefined.
    static std::string AnySound() {
        return Game::art::Sounds().empty() ? "event:/none" : Game::art::Sounds().front().eventPath;
    }

    testing_support::ScopedEnv env_;
    engine::LogCapture log_;
};

TEST_P(EveryDriver, OpensOrRunsSilentAfterOneLine) {
    SdlAudio audio(Game::art::Bank());
    EXPECT_EQ(GetParam().hasDevice, audio.HasDevice());
    // Exactly one line is expected without a device and none with one.
    EXPECT_EQ(GetParam().hasDevice ? 0 : 1, log_.Count("no sound device"));
}

TEST_P(EveryDriver, AStartedSoundPlaysAndStopsAsAsked) {
    SdlAudio audio(Game::art::Bank());
    const EventInstance e = audio.CreateInstance(AnySound());
    EXPECT_TRUE(audio.IsValid(e));
    EXPECT_EQ(PlaybackState::Stopped, audio.GetPlaybackState(e));
    ASSERT_TRUE(audio.Start(e));
    // Checked as not stopped rather than as playing, so a state in between is accepted too.
    EXPECT_NE(PlaybackState::Stopped, audio.GetPlaybackState(e));
    EXPECT_TRUE(audio.SetVolume(e, 0.3f));
    EXPECT_TRUE(audio.SetPaused(e, true));
    EXPECT_TRUE(audio.SetParameter(e, "pitch", 2));
    EXPECT_TRUE(audio.Set3DPosition(e, {1, 2, 3}));
    // An immediate stop shows in the state at once, with no time passing between the two calls.
    EXPECT_TRUE(audio.Stop(e, StopMode::Immediate));
    EXPECT_EQ(PlaybackState::Stopped, audio.GetPlaybackState(e));
}

TEST_P(EveryDriver, MusicLoopsUntilItFadesOut) {
    SdlAudio audio(Game::art::Bank());
    const EventInstance bgm = audio.CreateInstance("event:/bgm");
    ASSERT_TRUE(audio.Start(bgm));
    audio.SetMasterPaused(true);
    audio.SetMasterPaused(false);
    EXPECT_NE(PlaybackState::Stopped, audio.GetPlaybackState(bgm));
    EXPECT_TRUE(audio.Stop(bgm, StopMode::AllowFadeout));
    // Read straight after the call: a stop with a fade-out leaves the instance stopping, not yet
    // stopped.
    EXPECT_EQ(PlaybackState::Stopping, audio.GetPlaybackState(bgm));
}

// After the release the old handle is refused by the calls below and reads as stopped. A default
// handle, which was never created, is not valid either.
TEST_P(EveryDriver, AReleasedInstanceIsGone) {
    SdlAudio audio(Game::art::Bank());
    const EventInstance e = audio.CreateInstance("event:/gameOver");
    audio.Start(e);
    EXPECT_TRUE(audio.Release(e));
    EXPECT_FALSE(audio.IsValid(e));
    EXPECT_FALSE(audio.Start(e));
    EXPECT_FALSE(audio.Stop(e, StopMode::Immediate));
    EXPECT_FALSE(audio.SetVolume(e, 1));
    EXPECT_EQ(PlaybackState::Stopped, audio.GetPlaybackState(e));
    EXPECT_FALSE(audio.IsValid(EventInstance{}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, EveryDriver,
                         ::testing::Values(Driver{"Dummy", "dummy", true},
                                           Driver{"NoDevice", "no-such-driver", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Drives AudioComponent and its AudioManager against a headless middleware that runs on the
 * scene's game time, so sounds end as frames pass. In the fixture a logging wrapper sits between
 * the two: a test notes the log's length, acts, compares the calls added since, and reads the
 * resulting state straight from the headless side. One-shot sounds live in a registry under serial
 * ids, while music is a single instance of its own. The last test covers the periodic sweep that
 * releases finished one-shots.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/HeadlessAudio.h"
#include "platform/engine/Scene.h"
#include "presentation/AudioComponent.h"
#include "support/SceneRunner.h"

using Game::AudioComponent;
using Game::AudioManager;
using platform::EventInstance;
using platform::HeadlessAudio;
using platform::PlaybackState;
using platform::StopMode;

namespace {

// Passes every call on to the headless middleware and writes it down, so a test can see the
// order in which the service talks to the middleware.
class CallLog : public platform::AudioMiddleware {
public:
    // Keeps only a reference, so the headless middleware must outlive the log.
    explicit CallLog(HeadlessAudio& inner) : inner_(inner) {}
    // One entry per call, made of name, handle and argument, such as "SetVolume #2 0.7" or "Start
    // #2".
    std::vector<std::string> calls;

    EventInstance CreateInstance(const std::string& path) override {
        // Created first and logged after, because the handle is known only then. The other calls
        // are logged before they are passed on, so a call that the middleware refuses is recorded
        // too.
        EventInstance e = inner_.CreateInstance(path);
        Write("Create", e, path);
        return e;
    }
    bool Start(EventInstance e) override {
        Write("Start", e);
        return inner_.Start(e);
    }
    bool Stop(EventInstance e, StopMode mode) override {
        Write("Stop", e, mode == StopMode::Immediate ? "immediate" : "fadeout");
        return inner_.Stop(e, mode);
    }
    bool Release(EventInstance e) override {
        Write("Release", e);
        return inner_.Release(e);
    }
    bool SetVolume(EventInstance e, float v) override {
        Write("SetVolume", e, Num(v));
        return inner_.SetVolume(e, v);
    }
    bool SetPaused(EventInstance e, bool p) override {
        Write("SetPaused", e, p ? "true" : "false");
        return inner_.SetPaused(e, p);
    }
    bool SetParameter(EventInstance e, const std::string& n, float v) override {
        Write("SetParameter", e, n + "=" + Num(v));
        return inner_.SetParameter(e, n, v);
    }
    bool Set3DPosition(EventInstance e, engine::Vec3 p) override {
        // Logged without the coordinates; a test that needs them asks the headless side.
        Write("Set3DPosition", e);
        return inner_.Set3DPosition(e, p);
    }
    // This query and IsValid stay out of the log. The service may therefore check a handle while a
    // test still expects that no calls were made.
    PlaybackState GetPlaybackState(EventInstance e) const override {
        return inner_.GetPlaybackState(e);
    }
    bool IsValid(EventInstance e) const override { return inner_.IsValid(e); }

private:
    static std::string Num(float v) {
        // Stream output gives the short form, "0.7" or "0", where std::to_string would give
        // "0.700000" and break the expected strings.
        std::ostringstream out;
        out << v;
        return out.str();
    }
    void Write(const std::string& call, EventInstance e, const std::string& arg = "") {
        calls.push_back(call + " #" + std::to_string(e.id) + (arg.empty() ? "" : " " + arg));
    }
    HeadlessAudio& inner_;
};

constexpr const char* kCoin = "event:/coin";
constexpr const char* kBgm = "event:/bgm";
constexpr const char* kGameOver = "event:/gameOver";
// A power-of-two frame time keeps the game clock exact, so a threshold falls on a frame.
constexpr float kDt = 1.0f / 128.0f;
// Must stay the inverse of kDt, so that this many frames make exactly one second.
constexpr int kFramesPerSecond = 128;

// The members are built in the order they are declared, and each uses earlier ones: the runner and
// the clock need the scene, the log wraps the headless audio, and the component takes the log.
// Keep that order.
class AudioServiceTest : public ::testing::Test {
protected:
    engine::Scene scene;
    testing_support::SceneRunner run{scene, kDt};
    // A coin lasts half a second. The other two loop, so tests use them where a sound must still
    // be live later.
    HeadlessAudio audio{
        [this] { return scene.GetTime().time; },
        {{kCoin, 0.5}, {kBgm, HeadlessAudio::kLooping}, {kGameOver, HeadlessAudio::kLooping}}};
    CallLog log{audio};
    AudioComponent& service = scene.CreateNode("GameMain").AddComponent<AudioComponent>(log);
    // A reference to the component's own manager, so tests read its live fields.
    AudioManager& manager = service.Manager();

    int Play(const std::string& path, float volume = 1) { return service.PlayAudio(path, volume); }
    // Turns a serial id into the middleware handle. at throws for an id that isn't registered, so
    // a wrong id can't pass unnoticed.
    EventInstance Registered(int id) const { return manager.m_CurrAudioEventsDic.at(id); }
    // Returns a copy of the entries from the given index on; a mark equal to the current size
    // gives an empty list.
    std::vector<std::string> CallsSince(size_t first) const {
        return {log.calls.begin() + static_cast<std::ptrdiff_t>(first), log.calls.end()};
    }
};

TEST_F(AudioServiceTest, SerialIdsCountStartedSoundsOnly) {
    EXPECT_EQ(Play(kCoin), 0);
    // An empty path returns -1 and uses up no id, so the next sound gets 1 and not 2.
    EXPECT_EQ(Play(""), -1);
    EXPECT_EQ(Play(kCoin), 1);
    EXPECT_EQ(audio.Count(kCoin), 2);
    EXPECT_EQ(audio.LiveInstances(), 2) << "an empty path creates nothing";
}

TEST_F(AudioServiceTest, PlayAudioSetsVolumeParameterAndPositionBeforeStarting) {
    const int plain = service.PlayAudio(kCoin, 0.4f);
    const int placed = service.PlayAudio(kCoin, 0.6f, "pitch", 2, true, {1, 2, 3});

    EXPECT_EQ(audio.Volume(Registered(plain)), 0.4f);
    // A play without parameter or position must leave both unset, not set to an empty name or the
    // origin.
    EXPECT_EQ(audio.Parameter(Registered(plain), ""), std::nullopt);
    EXPECT_EQ(audio.Position(Registered(plain)), std::nullopt);
    EXPECT_EQ(audio.Parameter(Registered(placed), "pitch"), 2.0f);
    EXPECT_EQ(audio.Position(Registered(placed)), (engine::Vec3{1, 2, 3}));
    // Handles and serial ids are counted separately: this sound has serial id 1 but handle #2.
    // Start being the last entry proves that volume, parameter and position came before it.
    EXPECT_EQ(log.calls.back(), "Start #2") << "the sound starts with everything in place";
    EXPECT_EQ(audio.LastVolume(kCoin), 0.6f);
}

TEST_F(AudioServiceTest, EveryPlayBgmReplacesTheTrackAndStartsItSilentThenAtItsVolume) {
    service.PlayBGM(kBgm, 0.7f);
    const EventInstance first = manager.BGMEvent;
    run.Frames(kFramesPerSecond);
    // Changes only the old track, which shows below that the new one takes its volume from
    // PlayBGM.
    service.SetBGMVolume(0.2f);

    const size_t mark = log.calls.size();
    service.PlayBGM(kBgm, 0.7f);  // every new floor asks for the same track again
    const std::string next = "#" + std::to_string(manager.BGMEvent.id);
    // The old track is stopped and released before the new one is created, so two tracks never
    // sound together. The new one starts at 0 and gets its real volume only after Start.
    EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{
                                    "Stop #" + std::to_string(first.id) + " immediate",
                                    "Release #" + std::to_string(first.id),
                                    "Create " + next + " event:/bgm",
                                    "SetVolume " + next + " 0",
                                    "Start " + next,
                                    "SetVolume " + next + " 0.7",
                                }));
    EXPECT_FALSE(audio.IsValid(first));
    // No frame has run since the start, so the track isn't Playing yet.
    EXPECT_EQ(audio.GetPlaybackState(manager.BGMEvent), PlaybackState::Starting);
    EXPECT_EQ(audio.Volume(manager.BGMEvent), 0.7f);
    // This field holds the silent starting value, although the middleware already has 0.7. It
    // can't be read as the audible volume here.
    EXPECT_EQ(manager.m_CurrBGMVolume, 0.0f);
    EXPECT_EQ(audio.Count(kBgm), 2);
}

TEST_F(AudioServiceTest, SilencedMusicKeepsPlayingAndTheNextTrackUsesItsOwnVolume) {
    service.PlayBGM(kBgm, 1);
    service.SetBGMVolume(0);
    run.Frames(10);
    EXPECT_EQ(audio.GetPlaybackState(manager.BGMEvent), PlaybackState::Playing);
    EXPECT_EQ(audio.Volume(manager.BGMEvent), 0.0f);
    // SetBGMVolume leaves the remembered volume of the track alone; that still comes from PlayBGM.
    EXPECT_EQ(manager.m_CurrBGMMaxVolume, 1.0f);

    service.PlayBGM(kGameOver, 0.6f);
    EXPECT_EQ(audio.Volume(manager.BGMEvent), 0.6f);
}

TEST_F(AudioServiceTest, StopBgmKeepsTheInstanceForStartBgm) {
    service.PlayBGM(kBgm, 0.5f);
    const EventInstance track = manager.BGMEvent;
    run.Frames(10);
    service.StopBGM();
    // A second stop must be harmless and must not release the instance.
    service.StopBGM();
    EXPECT_EQ(audio.GetPlaybackState(track), PlaybackState::Stopped);
    EXPECT_TRUE(audio.IsValid(track));

    service.StartBGM();
    EXPECT_EQ(manager.BGMEvent, track);
    // One frame takes the restarted track from Starting to Playing.
    run.Frames(1);
    EXPECT_EQ(audio.GetPlaybackState(track), PlaybackState::Playing);
    // Count goes up with each start, not with each instance, so one track started twice gives 2.
    EXPECT_EQ(audio.Count(kBgm), 2);
}

TEST_F(AudioServiceTest, PauseBgmPausesAndResumesTheSameTrack) {
    service.PlayBGM(kBgm, 0.5f);
    const EventInstance track = manager.BGMEvent;
    service.PauseBGM(true);
    EXPECT_TRUE(audio.Paused(track));
    service.PauseBGM(false);
    EXPECT_FALSE(audio.Paused(track));
    EXPECT_EQ(manager.BGMEvent, track);
}

TEST_F(AudioServiceTest, PauseBgmOnALostInstanceRecreatesTheTrackPaused) {
    service.PlayBGM(kBgm, 0.4f);
    const EventInstance lost = manager.BGMEvent;
    // Released behind the service's back, so the manager is left holding a dead handle. PauseBGM
    // has to notice that and build the track again from the remembered path and volume before
    // pausing it.
    audio.Release(lost);

    service.PauseBGM(true);
    EXPECT_NE(manager.BGMEvent, lost);
    EXPECT_EQ(audio.Path(manager.BGMEvent), kBgm);
    EXPECT_EQ(audio.Volume(manager.BGMEvent), 0.4f);
    EXPECT_TRUE(audio.Paused(manager.BGMEvent));
}

TEST_F(AudioServiceTest, AnEmptyTrackLeavesTheMusicAloneAndLeavesNothingToRecreate) {
    service.PlayBGM(kBgm, 0.4f);
    const EventInstance track = manager.BGMEvent;
    service.PlayBGM("", 0.9f);
    EXPECT_EQ(manager.BGMEvent, track);
    EXPECT_EQ(audio.Volume(track), 0.4f);
    // The remembered volume changes even though the track keeps playing at 0.4.
    EXPECT_EQ(manager.m_CurrBGMMaxVolume, 0.9f);

    audio.Release(track);
    // The empty path has replaced the remembered one, so with the instance gone there is nothing
    // to build again and the handle stays invalid.
    service.PauseBGM(true);
    EXPECT_FALSE(audio.IsValid(manager.BGMEvent));
    EXPECT_EQ(audio.LiveInstances(), 0);
}

// With no track yet, these calls must neither create an instance nor start one.
TEST_F(AudioServiceTest, MusicCallsBeforeTheFirstTrackDoNothing) {
    service.StartBGM();
    service.StopBGM();
    service.SetBGMVolume(0.5f);
    service.BGMSwitch("intensity", 1);
    EXPECT_EQ(audio.LiveInstances(), 0);
    EXPECT_TRUE(audio.History().empty());
}

TEST_F(AudioServiceTest, BgmSwitchSetsAParameterOnTheTrack) {
    service.PlayBGM(kBgm, 1);
    service.BGMSwitch("intensity", 0.5f);
    EXPECT_EQ(audio.Parameter(manager.BGMEvent, "intensity"), 0.5f);
}

TEST_F(AudioServiceTest, OneShotControlsNeedARegisteredLiveInstance) {
    const int id = Play(kGameOver);
    const int lost = Play(kGameOver);
    // The id stays registered while its instance is gone, which gives the first of the three bad
    // ids below.
    audio.Release(Registered(lost));

    EXPECT_TRUE(service.PausedAudio(id, true));
    EXPECT_TRUE(audio.Paused(Registered(id)));
    service.SetParameterForAudio(id, "pitch", 3);
    EXPECT_EQ(audio.Parameter(Registered(id), "pitch"), 3.0f);

    // Three ways to be unusable: registered but dead, never handed out, and the -1 that PlayAudio
    // returns for an empty path.
    for (int bad : {lost, 99, -1}) {
        SCOPED_TRACE(bad);
        const size_t mark = log.calls.size();
        EXPECT_FALSE(service.PausedAudio(bad, true));
        service.SetParameterForAudio(bad, "pitch", 1);
        EXPECT_FALSE(service.StopAudio(bad, StopMode::Immediate));
        EXPECT_TRUE(CallsSince(mark).empty()) << "nothing reaches the middleware";
    }
    EXPECT_EQ(manager.m_CurrAudioEventsDic.count(lost), 1u) << "a failed stop changes nothing";
}

TEST_F(AudioServiceTest, StopAudioUsesTheCallersModeReleasesAndUnregisters) {
    const int id = Play(kGameOver);
    const EventInstance e = Registered(id);
    const size_t mark = log.calls.size();
    EXPECT_TRUE(service.StopAudio(id, StopMode::AllowFadeout));
    const std::string handle = "#" + std::to_string(e.id);
    // Stop has to come before Release, as the handle is no longer valid afterwards. The id leaves
    // the registry too, so stopping it again returns false.
    EXPECT_EQ(CallsSince(mark),
              (std::vector<std::string>{"Stop " + handle + " fadeout", "Release " + handle}));
    EXPECT_EQ(manager.m_CurrAudioEventsDic.count(id), 0u);
    EXPECT_FALSE(service.StopAudio(id, StopMode::Immediate));
}

TEST_F(AudioServiceTest, StopAllAudioEmptiesTheRegistryAndIdsKeepCounting) {
    Play(kGameOver);
    const int lost = Play(kGameOver);
    audio.Release(Registered(lost));
    service.PlayBGM(kBgm, 1);

    service.StopAllAudio();
    // Entries whose instance was already lost are removed as well, not only the live ones.
    EXPECT_TRUE(manager.m_CurrAudioEventsDic.empty());
    EXPECT_EQ(audio.LiveInstances(), 1) << "the music is not a one-shot sound";
    // Ids 0 and 1 were used before, and emptying the registry doesn't start the count again, so an
    // old id can't come to mean a new sound.
    EXPECT_EQ(Play(kCoin), 2);
}

TEST_F(AudioServiceTest, ShutdownStopsSoundsAndMusicButKeepsTheTrack) {
    Play(kGameOver);
    service.PlayBGM(kBgm, 1);
    service.Shutdown();
    EXPECT_TRUE(manager.m_CurrAudioEventsDic.empty());
    // The music is stopped but not released, unlike the one-shots, whose entries are gone.
    EXPECT_EQ(audio.GetPlaybackState(manager.BGMEvent), PlaybackState::Stopped);
    EXPECT_TRUE(audio.IsValid(manager.BGMEvent));
}

TEST_F(AudioServiceTest, DestroyingTheComponentReleasesNothing) {
    Play(kGameOver);
    service.PlayBGM(kBgm, 1);
    scene.Destroy(service.GetNode());
    // Both the looping one-shot and the music outlive the component. Whoever destroys it must end
    // the sounds beforehand, for example with Shutdown.
    run.Frame();
    EXPECT_EQ(audio.LiveInstances(), 2);
}

// A component made 5 s into the game, with the default interval of 120 s: its first sweep is due
// 120 s after it was made, and each sweep runs on the first frame strictly past the due time.
TEST(AudioServiceSweep, FinishedSoundsAreReleasedInBatchesOnTheFirstFrameAfterTheInterval) {
    engine::Scene scene;
    testing_support::SceneRunner run{scene, kDt};
    // Only the music is listed as looping. The coin has no entry here and ends long before the
    // first sweep.
    HeadlessAudio audio{[&] { return scene.GetTime().time; }, {{kBgm, HeadlessAudio::kLooping}}};
    run.Frames(5 * kFramesPerSecond);
    AudioComponent& service = scene.CreateNode("GameMain").AddComponent<AudioComponent>(audio);
    const auto& registry = service.Manager().m_CurrAudioEventsDic;
    // The field starts at the time of creation, not at the due time: 5.0 here, with the sweep due
    // after 5 + 120 = 125.
    ASSERT_EQ(service.Manager().m_NextReleaseTime, 5.0);

    const int early = service.PlayAudio(kCoin, 1);
    const int music = service.PlayAudio(kBgm, 1);
    const int lost = service.PlayAudio(kCoin, 1);
    // Leaves a registry entry whose instance is gone, to see what the sweep does with it.
    audio.Release(registry.at(lost));
    run.Frames(120 * kFramesPerSecond);
    EXPECT_EQ(scene.GetTime().time, 125.0);
    EXPECT_EQ(registry.size(), 3u) << "no sweep exactly at the due time";

    // One more frame takes the clock to 125 + 1/128, the first moment strictly past the due time.
    run.Frame();
    EXPECT_EQ(registry.count(early), 0u) << "the finished sound is swept";
    EXPECT_EQ(registry.count(music), 1u) << "a playing sound stays";
    EXPECT_EQ(registry.count(lost), 1u) << "an entry without a live instance is left alone";
    EXPECT_EQ(audio.LiveInstances(), 1);
    // The sweep took the id out of the registry, so a late stop finds nothing and returns false.
    EXPECT_FALSE(service.StopAudio(early, StopMode::Immediate));

    // A sound that ends just after a sweep waits for the next one, a whole interval later.
    const int late = service.PlayAudio(kCoin, 1);
    // The next interval counts from the frame of the sweep, 125 + 1/128, so these 120 s end
    // exactly on the due time and release nothing. Counted from 125.0 instead, the sweep would
    // already have run on the last of these frames.
    run.Frames(120 * kFramesPerSecond);
    EXPECT_EQ(registry.count(late), 1u);
    EXPECT_EQ(audio.LiveInstances(), 2) << "finished, but not yet released";
    run.Frame();
    EXPECT_EQ(registry.count(late), 0u);
    EXPECT_EQ(audio.LiveInstances(), 1);
}

}  // namespace

/*
 * Checks playback states, handle validity, per-instance settings and the record of starts of an
 * audio backend that runs on a clock supplied by the test. The fixture passes in a callback that
 * reads its own `now`, so time moves only when a test adds to it. No update call is needed between
 * moving the clock and asking for a state. Each test gets a fresh fixture, so no instance or
 * history entry carries over to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/HeadlessAudio.h"

using platform::EventInstance;
using platform::HeadlessAudio;
using platform::PlaybackState;
using platform::StopMode;

namespace {

class HeadlessAudioTest : public ::testing::Test {
protected:
    // Must stay above audio: members are initialised in order of declaration, so a clock read
    // during audio's construction already finds 10.
    double now = 10;
    // The callback captures the fixture, not a copy of the time, so every later change to now is
    // seen. A path missing from this table plays for kDefaultLength.
    HeadlessAudio audio{[this] { return now; },
                        {{"event:/coin", 0.3}, {"event:/bgm", HeadlessAudio::kLooping}}};

    EventInstance Started(const std::string& path) {
        EventInstance e = audio.CreateInstance(path);
        audio.Start(e);
        return e;
    }
    // Moves the clock first, then reads the state. Steps add up across calls: 0.01 followed by
    // 0.28 reads the sound at 0.29 seconds.
    PlaybackState StateAfter(EventInstance e, double seconds) {
        now += seconds;
        return audio.GetPlaybackState(e);
    }
};

TEST_F(HeadlessAudioTest, AStartedSoundPlaysForItsLengthThenStops) {
    struct Case {
        std::string path;
        double length;
    };
    const std::vector<Case> cases = {
        {"event:/coin", 0.3},
        {"event:/unknown", HeadlessAudio::kDefaultLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EventInstance e = audio.CreateInstance(c.path);
        EXPECT_EQ(audio.GetPlaybackState(e), PlaybackState::Stopped) << "created, not started";
        audio.Start(e);
        // The clock has not moved since Start, which is what tells Starting from Playing.
        EXPECT_EQ(audio.GetPlaybackState(e), PlaybackState::Starting);
        EXPECT_EQ(StateAfter(e, 0.01), PlaybackState::Playing);
        // For the coin this reads at 0.01 + 0.28 = 0.29 of 0.3 seconds, and the next line at 0.31.
        // The margin of 0.01 on each side keeps floating-point rounding from deciding the result.
        EXPECT_EQ(StateAfter(e, c.length - 0.02), PlaybackState::Playing);
        EXPECT_EQ(StateAfter(e, 0.02), PlaybackState::Stopped);
        EXPECT_TRUE(audio.IsValid(e)) << "a finished sound stays until it is released";
    }
}

TEST_F(HeadlessAudioTest, LoopingMusicNeverStopsByItself) {
    EventInstance e = Started("event:/bgm");
    EXPECT_EQ(StateAfter(e, 1e6), PlaybackState::Playing);
}

TEST_F(HeadlessAudioTest, PausedTimeDoesNotCountTowardsTheEnd) {
    EventInstance e = Started("event:/coin");
    now += 0.2;
    audio.SetPaused(e, true);
    audio.SetPaused(e, true);  // pausing twice must not count the pause twice
    // The coin had played 0.2 of its 0.3 seconds when it was paused. Five more seconds would be
    // far past its end if they counted, and a paused sound still reads as Playing.
    EXPECT_EQ(StateAfter(e, 5), PlaybackState::Playing);
    audio.SetPaused(e, false);
    // Played time is now 0.2 + 0.09 = 0.29, and then 0.31 on the next line.
    EXPECT_EQ(StateAfter(e, 0.09), PlaybackState::Playing);
    EXPECT_EQ(StateAfter(e, 0.02), PlaybackState::Stopped);
}

TEST_F(HeadlessAudioTest, StartingAgainPlaysFromTheBeginning) {
    EventInstance e = Started("event:/coin");
    now += 0.25;
    audio.Start(e);
    // This is 0.45 seconds after the first start but only 0.2 into the second run, so a start that
    // kept the old beginning would read Stopped here.
    EXPECT_EQ(StateAfter(e, 0.2), PlaybackState::Playing);
    EXPECT_EQ(StateAfter(e, 0.2), PlaybackState::Stopped);
    audio.Start(e);
    EXPECT_EQ(StateAfter(e, 0.1), PlaybackState::Playing) << "a stopped sound starts over";
}

TEST_F(HeadlessAudioTest, StopModes) {
    // Both sounds loop, so a Stopped state can only come from the Stop calls.
    EventInstance cut = Started("event:/bgm");
    EventInstance faded = Started("event:/bgm");
    now += 1;
    EXPECT_TRUE(audio.Stop(cut, StopMode::Immediate));
    EXPECT_TRUE(audio.Stop(faded, StopMode::AllowFadeout));
    EXPECT_EQ(audio.GetPlaybackState(cut), PlaybackState::Stopped);
    EXPECT_EQ(audio.GetPlaybackState(faded), PlaybackState::Stopping);
    now += HeadlessAudio::kFadeOutSeconds / 2;
    audio.Stop(faded, StopMode::AllowFadeout);  // asking again does not lengthen the fade
    // Just over one whole fade since the first Stop. Had the second Stop begun the fade anew, only
    // half of it would have passed and the state would still be Stopping.
    EXPECT_EQ(StateAfter(faded, HeadlessAudio::kFadeOutSeconds / 2 + 0.001),
              PlaybackState::Stopped);

    EventInstance finished = Started("event:/coin");
    now += 1;
    audio.Stop(finished, StopMode::AllowFadeout);
    EXPECT_EQ(audio.GetPlaybackState(finished), PlaybackState::Stopped)
        << "a sound that has ended has nothing to fade";
}

TEST_F(HeadlessAudioTest, AReleasedHandleIsInvalidAndEveryCallFails) {
    // Same path as the released one, to show that Release acts on a single handle and not on the
    // sound's path.
    EventInstance kept = Started("event:/coin");
    EventInstance e = Started("event:/coin");
    EXPECT_EQ(audio.LiveInstances(), 2);
    EXPECT_TRUE(audio.Release(e));
    EXPECT_EQ(audio.LiveInstances(), 1);
    EXPECT_FALSE(audio.IsValid(e));
    EXPECT_TRUE(audio.IsValid(kept));

    // Wrapping the calls in one signature lets the same list run against each bad handle.
    // Releasing a second time is among them and must fail too.
    const std::vector<std::function<bool(EventInstance)>> calls = {
        [&](EventInstance x) { return audio.Start(x); },
        [&](EventInstance x) { return audio.Stop(x, StopMode::Immediate); },
        [&](EventInstance x) { return audio.Release(x); },
        [&](EventInstance x) { return audio.SetVolume(x, 0.5f); },
        [&](EventInstance x) { return audio.SetPaused(x, true); },
        [&](EventInstance x) { return audio.SetParameter(x, "p", 1); },
        [&](EventInstance x) {
            return audio.Set3DPosition(x, {1, 2, 3});
        },
    };
    audio.CreateInstance("event:/coin");  // a new instance must not bring the old handle back
    for (EventInstance bad : {e, EventInstance{}}) {
        for (const auto& call : calls) EXPECT_FALSE(call(bad));
        // A bad handle reads the same as a sound that has ended; only IsValid tells the two apart.
        EXPECT_EQ(audio.GetPlaybackState(bad), PlaybackState::Stopped);
    }
}

// The instance is never started, so settings must hold without a run. An unset parameter or
// position reads as nullopt, which keeps "never set" apart from a value of zero.
TEST_F(HeadlessAudioTest, KeepsWhatWasSetOnAnInstance) {
    EventInstance e = audio.CreateInstance("event:/coin");
    EXPECT_EQ(audio.Path(e), "event:/coin");
    EXPECT_EQ(audio.Volume(e), 1.0f);
    EXPECT_FALSE(audio.Paused(e));
    EXPECT_EQ(audio.Parameter(e, "speed"), std::nullopt);
    EXPECT_EQ(audio.Position(e), std::nullopt);

    audio.SetVolume(e, 0.25f);
    audio.SetPaused(e, true);
    audio.SetParameter(e, "speed", 2);
    audio.Set3DPosition(e, {1, 2, 3});
    EXPECT_EQ(audio.Volume(e), 0.25f);
    EXPECT_TRUE(audio.Paused(e));
    EXPECT_EQ(audio.Parameter(e, "speed"), 2.0f);
    EXPECT_EQ(audio.Position(e), (engine::Vec3{1, 2, 3}));
}

TEST_F(HeadlessAudioTest, HistoryCountsStartsAndFollowsTheVolumeOfTheLatestRun) {
    EventInstance bgm = audio.CreateInstance("event:/bgm");
    audio.SetVolume(bgm, 0);
    // Recorded with volume 0; the SetVolume that follows rewrites this same entry to 0.8.
    audio.Start(bgm);
    audio.SetVolume(bgm, 0.8f);
    EventInstance coin = audio.CreateInstance("event:/coin");
    audio.SetVolume(coin, 0.5f);
    audio.Start(coin);
    // Two starts of one instance make two entries. The 0.1 set afterwards reaches only the later
    // one, so entry 1 stays at 0.5.
    audio.Start(coin);
    audio.SetVolume(coin, 0.1f);

    ASSERT_EQ(audio.History().size(), 3u);
    EXPECT_EQ(audio.History()[0].path, "event:/bgm");
    EXPECT_EQ(audio.History()[0].volume, 0.8f) << "music raised right after its start";
    EXPECT_EQ(audio.History()[1].volume, 0.5f) << "an earlier run keeps its volume";
    EXPECT_EQ(audio.Count("event:/coin"), 2);
    EXPECT_EQ(audio.LastVolume("event:/coin"), 0.1f);
    EXPECT_EQ(audio.LastVolume("event:/never"), std::nullopt);

    audio.Release(coin);
    audio.ClearHistory();
    EXPECT_EQ(audio.Count("event:/coin"), 0);
    audio.SetVolume(bgm, 0.3f);  // must not write into the cleared history
    EXPECT_TRUE(audio.History().empty());
    EXPECT_EQ(audio.LiveInstances(), 1) << "clearing the history keeps the instances";
}

// A long run starts a few sounds on every key: the history keeps only the latest starts, the
// counts and the last volumes still tell of every one, and a sound started long ago that
// changes its volume leaves the kept starts alone.
TEST_F(HeadlessAudioTest, HistoryKeepsTheLatestStartsWhileTheCountsKeepEveryOne) {
    EventInstance bgm = audio.CreateInstance("event:/bgm");
    audio.Start(bgm);
    EventInstance step = audio.CreateInstance("event:/step");
    EventInstance coin = audio.CreateInstance("event:/coin");
    // The full list of starts the test expects, kept by hand next to the audio's own; its tail is
    // compared with the history below.
    std::vector<std::pair<std::string, float>> started = {{"event:/bgm", 1.0f}};
    constexpr int kKeys = 16000;
    for (int k = 0; k < kKeys; ++k) {
        const float volume = static_cast<float>(k % 10) / 10;
        audio.Start(step);
        audio.SetVolume(step, volume);
        started.emplace_back("event:/step", volume);
        // True for 4000 of the 16000 keys, so with the music there are 1 + 16000 + 4000 = 20001
        // starts in all.
        if (k % 4 == 0) {
            audio.Start(coin);
            started.emplace_back("event:/coin", 1.0f);
        }
    }
    audio.SetVolume(bgm, 0.5f);
    audio.SetVolume(coin, 0.25f);
    // The last coin starts at key 15996, after that key's step. Three more steps follow, which
    // makes it the fourth entry from the end.
    started[started.size() - 4].second = 0.25f;

    const std::vector<HeadlessAudio::Started> history = audio.History();
    ASSERT_EQ(history.size(), HeadlessAudio::kKeptStarts);
    // Index of the oldest start still kept, which lines history[0] up with its place in the full
    // list.
    const size_t first = started.size() - history.size();
    for (size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history[i].path, started[first + i].first);
        EXPECT_EQ(history[i].volume, started[first + i].second);
    }
    EXPECT_EQ(audio.Count("event:/step"), kKeys);
    EXPECT_EQ(audio.Count("event:/coin"), kKeys / 4);
    EXPECT_EQ(audio.Count("event:/bgm"), 1);
    // The music's volume is still followed by path, although its start was the very first one.
    EXPECT_EQ(audio.LastVolume("event:/bgm"), 0.5f);
    EXPECT_EQ(audio.LastVolume("event:/coin"), 0.25f);
    // The last key is 15999, and 15999 % 10 = 9 gives 0.9.
    EXPECT_EQ(audio.LastVolume("event:/step"), 0.9f);
}

}  // namespace

#pragma once

#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioMiddleware.h"
#include "platform/audio/HeadlessAudio.h"

namespace platform::art {
class ArtBank;
}

namespace platform::sdl {

// The audio middleware on the sound card: every event path plays the short sound the bank
// describes for it, synthesised once at start-up, and the two music paths loop their tunes.
// The time line of each instance (starting, playing, stopping, stopped, paused time) is kept
// as the headless middleware keeps it, on a clock of real seconds that stands still while the
// whole game is paused, so the game sees the same contract with or without a sound card; a
// machine without one runs silent after one line in the log.
class SdlAudio final : public AudioMiddleware {
public:
    explicit SdlAudio(const art::ArtBank& bank);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool HasDevice() const { return open_; }
    // Holds every sound where it is (the pause menu) and lets them go on again.
    void SetMasterPaused(bool paused);

    EventInstance CreateInstance(const std::string& eventPath) override;
    bool Start(EventInstance e) override;
    bool Stop(EventInstance e, StopMode mode) override;
    bool Release(EventInstance e) override;
    bool SetVolume(EventInstance e, float volume) override;
    bool SetPaused(EventInstance e, bool paused) override;
    bool SetParameter(EventInstance e, const std::string& name, float value) override;
    bool Set3DPosition(EventInstance e, engine::Vec3 position) override;
    PlaybackState GetPlaybackState(EventInstance e) const override;
    bool IsValid(EventInstance e) const override;

private:
    using Clock = std::chrono::steady_clock;
    struct Voice {
        std::vector<int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
        bool loop = false;
    };
    static std::map<std::string, double> Lengths(const art::ArtBank& bank);
    double Now() const;
    void OpenDevice(const art::ArtBank& bank);
    void Synthesize(const art::ArtBank& bank, int rate, int channels);
    // The mixer channel still playing this instance's sound, or -1.
    int ChannelOf(EventInstance e) const;
    static int MixerVolume(float volume);

    bool open_ = false;
    bool masterPaused_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point pausedSince_{};
    Clock::duration pausedTotal_{};
    std::unique_ptr<HeadlessAudio> timeline_;
    std::map<std::string, Voice> voices_;
    std::unordered_map<uint32_t, int> channels_;  // instance id -> mixer channel
    std::vector<uint32_t> owners_;                // mixer channel -> instance id
    std::set<std::string> silentPaths_;           // paths without a sound, logged once each
};

}  // namespace platform::sdl

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioMiddleware.h"
#include "platform/engine/Blocks.h"

namespace platform {

// The audio middleware without a sound card: every instance keeps the time line its sound would
// have on the given clock, so the game sees sounds start, play out and stop as it would with
// real ones. It also keeps what tests want to hear about: what was started and how loud.
//
// Time line of one instance: Stopped until Start; Starting while the clock has not moved since
// Start; Playing until the sound's length has been heard (paused time does not count); then
// Stopped. Start again plays it from the beginning. Stop(Immediate) stops at once;
// Stop(AllowFadeout) is Stopping for kFadeOutSeconds of the clock, then Stopped. Release
// forgets the instance: its handle is no longer valid and every call on it fails.
class HeadlessAudio : public AudioMiddleware {
public:
    // A length for sounds that never end by themselves (music loops).
    static constexpr double kLooping = std::numeric_limits<double>::infinity();
    static constexpr double kDefaultLength = 0.5;
    static constexpr double kFadeOutSeconds = 0.1;
    // The most starts History keeps: what a test hears of the last few steps, while a long run
    // that starts a few sounds on every key keeps its memory flat.
    static constexpr size_t kKeptStarts = 256;

    struct Started {
        std::string_view path;  // lives as long as the audio
        float volume;           // follows SetVolume until the instance is started again or released
    };

    // `now` reads the engine clock in seconds; `lengths` gives the length of a sound by event
    // path, and paths not in it last `defaultLength`.
    explicit HeadlessAudio(std::function<double()> now, std::map<std::string, double> lengths = {},
                           double defaultLength = kDefaultLength);
    // What it has heard points into its own table of sounds.
    HeadlessAudio(const HeadlessAudio&) = delete;
    HeadlessAudio& operator=(const HeadlessAudio&) = delete;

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

    // What a valid instance holds; defaults for an invalid handle.
    std::string Path(EventInstance e) const;
    float Volume(EventInstance e) const;
    bool Paused(EventInstance e) const;
    std::optional<float> Parameter(EventInstance e, const std::string& name) const;
    std::optional<engine::Vec3> Position(EventInstance e) const;

    // The latest starts, oldest first: every one since ClearHistory up to kKeptStarts of them.
    std::vector<Started> History() const;
    // Every start of `path` since ClearHistory, however many the history no longer holds.
    int Count(const std::string& path) const;
    // The volume of the latest start of `path`, if it was ever started.
    std::optional<float> LastVolume(const std::string& path) const;
    void ClearHistory();
    // Instances created and not yet released.
    int LiveInstances() const { return static_cast<int>(instances_.size()); }

private:
    static constexpr uint64_t kNoStart = std::numeric_limits<uint64_t>::max();
    enum class Phase { Idle, Running, FadingOut };

    // What one event path sounds like and what was heard of it since ClearHistory.
    struct Sound {
        double length;
        int starts = 0;
        float lastVolume = 0;
        uint64_t lastStart = kNoStart;  // the number of its latest start
    };
    using SoundEntry = std::pair<const std::string, Sound>;

    struct Instance {
        SoundEntry* sound = nullptr;  // an entry of sounds_
        float volume = 1;
        bool paused = false;
        std::map<std::string, float> parameters;
        std::optional<engine::Vec3> position;
        Phase phase = Phase::Idle;
        double startedAt = 0;
        double heardBefore = 0;  // seconds heard before the current unpaused stretch
        double stretchFrom = 0;  // clock at which the current unpaused stretch began
        double fadeEndsAt = 0;
        uint64_t start = kNoStart;  // the number of its latest start, while the history holds it
    };

    Instance* Find(EventInstance e);
    const Instance* Find(EventInstance e) const;
    static double Heard(const Instance& in, double now);
    double LengthOf(const std::string& path) const;

    std::function<double()> now_;
    std::map<std::string, double> lengths_;
    double defaultLength_;
    // Every path an instance was made of: a sound on every step reuses its path's entry instead
    // of copying the path twice. Its entries stay put as it grows.
    std::unordered_map<std::string, Sound> sounds_;
    uint32_t nextId_ = 1;  // 0 is the empty handle
    // A sound on every step: its entry is a recycled block.
    std::unordered_map<uint32_t, Instance, std::hash<uint32_t>, std::equal_to<uint32_t>,
                       engine::BlockAllocator<std::pair<const uint32_t, Instance>>>
        instances_;
    // The latest starts in a ring: start number n sits at n % kKeptStarts.
    std::vector<Started> recent_;
    uint64_t starts_ = 0;  // since ClearHistory; also the number the next start gets
};

}  // namespace platform

/*
 * Simulates playback by bookkeeping alone: nothing advances in the background, and a state is
 * worked out from the clock and an instance's stored times whenever it is asked for. Each instance
 * points at the shared entry of its event path, where start counts and the latest volume gather.
 * Start also numbers a record in a ring, and that number lets SetVolume find the record again
 * later.
 */
#include "platform/audio/HeadlessAudio.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

HeadlessAudio::HeadlessAudio(std::function<double()> now, std::map<std::string, double> lengths,
                             double defaultLength)
    : now_(std::move(now)), lengths_(std::move(lengths)), defaultLength_(defaultLength) {}

EventInstance HeadlessAudio::CreateInstance(const std::string& eventPath) {
    EventInstance e{nextId_++};
    // The length is looked up only when a path is first seen. Release leaves the entry in place,
    // so counts and the path views in the history outlive the instance.
    auto sound = sounds_.find(eventPath);
    if (sound == sounds_.end())
        sound = sounds_.emplace(eventPath, Sound{.length = LengthOf(eventPath)}).first;
    Instance in;
    in.sound = &*sound;
    instances_.emplace(e.id, std::move(in));
    return e;
}

bool HeadlessAudio::Start(EventInstance e) {
    Instance* in = Find(e);
    if (!in) return false;
    const double now = now_();
    in->phase = Phase::Running;
    in->startedAt = now;
    // A restart forgets the time heard so far but keeps the pause flag, so a paused instance hears
    // nothing until it is unpaused.
    in->stretchFrom = now;
    in->heardBefore = 0;
    const Started started{in->sound->first, in->volume};
    // Once full, the ring overwrites its oldest record: start 256 goes to slot 0. While it still
    // grows, push_back also lands on slot starts_, because ClearHistory resets both together.
    if (recent_.size() < kKeptStarts)
        recent_.push_back(started);
    else
        recent_[starts_ % kKeptStarts] = started;
    in->start = starts_++;
    Sound& sound = in->sound->second;
    ++sound.starts;
    sound.lastVolume = in->volume;
    sound.lastStart = in->start;
    return true;
}

bool HeadlessAudio::Stop(EventInstance e, StopMode mode) {
    Instance* in = Find(e);
    if (!in) return false;
    const PlaybackState state = GetPlaybackState(e);
    // A second fade request must not push fadeEndsAt further out.
    if (state == PlaybackState::Stopping && mode == StopMode::AllowFadeout) return true;
    // A sound that has played out is still in Phase::Running, so the derived state is tested;
    // otherwise stopping it would turn Stopped back into Stopping.
    const bool audible = state == PlaybackState::Starting || state == PlaybackState::Playing;
    if (mode == StopMode::AllowFadeout && audible) {
        in->phase = Phase::FadingOut;
        in->fadeEndsAt = now_() + kFadeOutSeconds;
    } else {
        in->phase = Phase::Idle;
    }
    return true;
}

bool HeadlessAudio::Release(EventInstance e) {
    return instances_.erase(e.id) > 0;
}

// The ring holds the numbers from starts_ - recent_.size() to starts_ - 1. After 300 starts that
// is 44 to 299; start 43 lies 257 back, and its slot now belongs to start 299.
bool HeadlessAudio::SetVolume(EventInstance e, float volume) {
    Instance* in = Find(e);
    if (!in) return false;
    in->volume = volume;
    // Only a start the history still holds follows the volume; an older one keeps what it had.
    if (in->start != kNoStart && starts_ - in->start <= recent_.size())
        recent_[in->start % kKeptStarts].volume = volume;
    // Instances can share a path, and only the one started last sets its latest volume.
    if (in->start != kNoStart && in->start == in->sound->second.lastStart)
        in->sound->second.lastVolume = volume;
    return true;
}

bool HeadlessAudio::SetPaused(EventInstance e, bool paused) {
    Instance* in = Find(e);
    if (!in) return false;
    // Pausing twice would add the same stretch to heardBefore again, and unpausing twice would
    // drop time already heard.
    if (in->paused == paused) return true;
    // Paused time is not heard, so it does not bring the end of the sound closer.
    const double now = now_();
    if (paused)
        in->heardBefore += now - in->stretchFrom;
    else
        in->stretchFrom = now;
    in->paused = paused;
    return true;
}

bool HeadlessAudio::SetParameter(EventInstance e, const std::string& name, float value) {
    Instance* in = Find(e);
    if (!in) return false;
    in->parameters[name] = value;
    return true;
}

bool HeadlessAudio::Set3DPosition(EventInstance e, engine::Vec3 position) {
    Instance* in = Find(e);
    if (!in) return false;
    in->position = position;
    return true;
}

PlaybackState HeadlessAudio::GetPlaybackState(EventInstance e) const {
    const Instance* in = Find(e);
    if (!in) return PlaybackState::Stopped;
    const double now = now_();
    switch (in->phase) {
        case Phase::Idle:
            return PlaybackState::Stopped;
        case Phase::FadingOut:
            return now < in->fadeEndsAt ? PlaybackState::Stopping : PlaybackState::Stopped;
        case Phase::Running:
            // Tested before the length, so even a sound of length zero is Starting until the clock
            // moves.
            if (now <= in->startedAt) return PlaybackState::Starting;
            return Heard(*in, now) < in->sound->second.length ? PlaybackState::Playing
                                                              : PlaybackState::Stopped;
    }
    return PlaybackState::Stopped;
}

bool HeadlessAudio::IsValid(EventInstance e) const {
    return Find(e) != nullptr;
}

std::string HeadlessAudio::Path(EventInstance e) const {
    const Instance* in = Find(e);
    return in ? in->sound->first : std::string();
}

float HeadlessAudio::Volume(EventInstance e) const {
    const Instance* in = Find(e);
    return in ? in->volume : 0.0f;
}

bool HeadlessAudio::Paused(EventInstance e) const {
    const Instance* in = Find(e);
    return in && in->paused;
}

std::optional<float> HeadlessAudio::Parameter(EventInstance e, const std::string& name) const {
    const Instance* in = Find(e);
    if (!in) return std::nullopt;
    auto it = in->parameters.find(name);
    if (it == in->parameters.end()) return std::nullopt;
    return it->second;
}

std::optional<engine::Vec3> HeadlessAudio::Position(EventInstance e) const {
    const Instance* in = Find(e);
    return in ? in->position : std::nullopt;
}

std::vector<HeadlessAudio::Started> HeadlessAudio::History() const {
    // Once the ring is full, the oldest start sits where the next one goes.
    const size_t oldest = recent_.size() < kKeptStarts ? 0 : starts_ % kKeptStarts;
    // After 300 starts, slots 44 to 255 come first, then 0 to 43 with starts 256 to 299.
    std::vector<Started> history(recent_.begin() + static_cast<std::ptrdiff_t>(oldest),
                                 recent_.end());
    history.insert(history.end(), recent_.begin(),
                   recent_.begin() + static_cast<std::ptrdiff_t>(oldest));
    return history;
}

int HeadlessAudio::Count(const std::string& path) const {
    const auto sound = sounds_.find(path);
    return sound == sounds_.end() ? 0 : sound->second.starts;
}

std::optional<float> HeadlessAudio::LastVolume(const std::string& path) const {
    const auto sound = sounds_.find(path);
    // CreateInstance makes the entry before any start, and ClearHistory leaves lastVolume as it
    // was, so the count decides.
    if (sound == sounds_.end() || sound->second.starts == 0) return std::nullopt;
    return sound->second.lastVolume;
}

void HeadlessAudio::ClearHistory() {
    recent_.clear();
    starts_ = 0;
    for (auto& [path, sound] : sounds_) {
        sound.starts = 0;
        sound.lastStart = kNoStart;
    }
    // Numbers begin again at 0; an old one left here could let SetVolume alter another instance's
    // record.
    for (auto& [id, in] : instances_) in.start = kNoStart;
}

HeadlessAudio::Instance* HeadlessAudio::Find(EventInstance e) {
    auto it = instances_.find(e.id);
    return it == instances_.end() ? nullptr : &it->second;
}

const HeadlessAudio::Instance* HeadlessAudio::Find(EventInstance e) const {
    auto it = instances_.find(e.id);
    return it == instances_.end() ? nullptr : &it->second;
}

double HeadlessAudio::Heard(const Instance& in, double now) {
    return in.heardBefore + (in.paused ? 0.0 : now - in.stretchFrom);
}

double HeadlessAudio::LengthOf(const std::string& path) const {
    auto it = lengths_.find(path);
    return it == lengths_.end() ? defaultLength_ : it->second;
}

}  // namespace platform

#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioMiddleware.h"
#include "platform/engine/Math.h"

namespace Game {

// The one-shot sounds by serial id, oldest first. Ids only grow, so a new sound goes at the end
// and the list stays in id order; a sound on every step costs no allocation once the list has
// grown, and a sweep walks it in one pass.
class SoundRegistry {
public:
    using Entry = std::pair<int, platform::EventInstance>;

    // `id` is above every id in the registry.
    void Add(int id, platform::EventInstance e) { entries_.emplace_back(id, e); }
    const platform::EventInstance* Find(int id) const;
    // Throws std::out_of_range when the id is not registered.
    const platform::EventInstance& at(int id) const;
    size_t count(int id) const { return Find(id) ? 1 : 0; }
    void Erase(int id);
    // Drops, oldest first, every entry for which `drop(entry)` says so.
    template <class Drop>
    void EraseIf(Drop drop) {
        size_t kept = 0;
        for (const Entry& entry : entries_)
            if (!drop(entry)) entries_[kept++] = entry;
        entries_.resize(kept);
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry>::const_iterator At(int id) const;
    std::vector<Entry> entries_;
};

// All the state of the audio service: one-shot sounds under serial ids, swept in batches, and
// one background track that every request replaces.
class AudioManager {
public:
    // `now` reads the game clock in seconds.
    AudioManager(platform::AudioMiddleware& middleware, int releaseInterval, double now);

    int PlayAudio(const std::string& eventPath, float volume, const std::string& parameterName,
                  float value, bool is3D, engine::Vec3 pos3D);
    bool PausedAudio(int serialId, bool paused);
    bool StopAudio(int serialId, platform::StopMode mode);
    void SetParameterForAudio(int serialId, const std::string& parameterName, float value);
    void StopAllAudio();
    void PlayBGM(const std::string& bgmPath, float volume);
    void StartBGM();
    void StopBGM();
    void PauseBGM(bool pause);
    void SetBGMVolume(float value);
    void BGMSwitch(const std::string& switchName, float value);
    void OnUpdate(double now);
    // The next sweep runs on the first update past this time.
    double SweepDue() const { return m_NextReleaseTime + m_ReleaseInterval; }

    std::string m_CurrBGMAudio;
    float m_CurrBGMVolume = 0;
    float m_CurrBGMMaxVolume = 1;
    platform::EventInstance BGMEvent{};
    int m_ReleaseInterval = 120;
    double m_NextReleaseTime = 0;
    int m_Serial = 0;
    SoundRegistry m_CurrAudioEventsDic;

private:
    void CreateBGM();
    void Sweep();
    // The instance registered under `serialId`, if the middleware still knows it.
    const platform::EventInstance* FindValid(int serialId) const;
    platform::AudioMiddleware* middleware_;
};

}  // namespace Game

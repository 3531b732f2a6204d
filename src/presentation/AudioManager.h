#pragma once

#include <list>
#include <map>
#include <string>

#include "platform/audio/AudioMiddleware.h"
#include "platform/engine/Blocks.h"
#include "platform/engine/Math.h"

namespace Game {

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

    std::string m_CurrBGMAudio;
    float m_CurrBGMVolume = 0;
    float m_CurrBGMMaxVolume = 1;
    platform::EventInstance BGMEvent{};
    int m_ReleaseInterval = 120;
    double m_NextReleaseTime = 0;
    int m_Serial = 0;
    // A sound on every step: its entry is a recycled block.
    std::map<int, platform::EventInstance, std::less<int>,
             engine::BlockAllocator<std::pair<const int, platform::EventInstance>>>
        m_CurrAudioEventsDic;
    std::list<int> m_NeedRemoveList;

private:
    void CreateBGM();
    void Sweep();
    // The instance registered under `serialId`, if the middleware still knows it.
    const platform::EventInstance* FindValid(int serialId) const;
    platform::AudioMiddleware* middleware_;
};

}  // namespace Game

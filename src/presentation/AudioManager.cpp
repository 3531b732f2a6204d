#include "presentation/AudioManager.h"

namespace Game {

using platform::EventInstance;
using platform::PlaybackState;
using platform::StopMode;

AudioManager::AudioManager(platform::AudioMiddleware& middleware, int releaseInterval, double now)
    : m_ReleaseInterval(releaseInterval), m_NextReleaseTime(now), middleware_(&middleware) {}

int AudioManager::PlayAudio(const std::string& eventPath, float volume,
                            const std::string& parameterName, float value, bool is3D,
                            engine::Vec3 pos3D) {
    if (eventPath.empty()) return -1;
    EventInstance e = middleware_->CreateInstance(eventPath);
    middleware_->SetVolume(e, volume);
    if (!parameterName.empty()) middleware_->SetParameter(e, parameterName, value);
    if (is3D) middleware_->Set3DPosition(e, pos3D);
    middleware_->Start(e);
    const int id = m_Serial++;
    m_CurrAudioEventsDic[id] = e;
    return id;
}

bool AudioManager::PausedAudio(int serialId, bool paused) {
    const EventInstance* e = FindValid(serialId);
    return e && middleware_->SetPaused(*e, paused);
}

bool AudioManager::StopAudio(int serialId, StopMode mode) {
    const EventInstance* found = FindValid(serialId);
    if (!found) return false;
    const EventInstance e = *found;
    const bool stopped = middleware_->Stop(e, mode);
    middleware_->Release(e);
    m_CurrAudioEventsDic.erase(serialId);
    return stopped;
}

void AudioManager::SetParameterForAudio(int serialId, const std::string& parameterName,
                                        float value) {
    if (const EventInstance* e = FindValid(serialId))
        middleware_->SetParameter(*e, parameterName, value);
}

void AudioManager::StopAllAudio() {
    for (const auto& [id, e] : m_CurrAudioEventsDic) {
        if (!middleware_->IsValid(e)) continue;
        middleware_->Stop(e, StopMode::Immediate);
        middleware_->Release(e);
    }
    m_CurrAudioEventsDic.clear();
}

void AudioManager::PlayBGM(const std::string& bgmPath, float volume) {
    m_CurrBGMAudio = bgmPath;
    m_CurrBGMMaxVolume = volume;
    CreateBGM();
}

void AudioManager::StartBGM() {
    middleware_->Start(BGMEvent);
}

void AudioManager::StopBGM() {
    // Kept, not released, so that StartBGM can play the same track again.
    if (middleware_->IsValid(BGMEvent)) middleware_->Stop(BGMEvent, StopMode::Immediate);
}

void AudioManager::PauseBGM(bool pause) {
    if (!middleware_->IsValid(BGMEvent)) CreateBGM();
    if (middleware_->IsValid(BGMEvent)) middleware_->SetPaused(BGMEvent, pause);
}

void AudioManager::SetBGMVolume(float value) {
    middleware_->SetVolume(BGMEvent, value);
}

void AudioManager::BGMSwitch(const std::string& switchName, float value) {
    middleware_->SetParameter(BGMEvent, switchName, value);
}

void AudioManager::OnUpdate(double now) {
    // Finished sounds wait for the next batch rather than being polled every frame.
    if (now <= m_NextReleaseTime + m_ReleaseInterval) return;
    m_NextReleaseTime = now;
    Sweep();
}

void AudioManager::CreateBGM() {
    if (m_CurrBGMAudio.empty()) return;
    if (middleware_->IsValid(BGMEvent)) {
        middleware_->Stop(BGMEvent, StopMode::Immediate);
        middleware_->Release(BGMEvent);
    }
    BGMEvent = middleware_->CreateInstance(m_CurrBGMAudio);
    m_CurrBGMVolume = 0;
    middleware_->SetVolume(BGMEvent, m_CurrBGMVolume);
    middleware_->Start(BGMEvent);
    middleware_->SetVolume(BGMEvent, m_CurrBGMMaxVolume);
}

void AudioManager::Sweep() {
    // The registry is not changed while it is walked; finished ids are dropped afterwards.
    for (const auto& [id, e] : m_CurrAudioEventsDic) {
        if (!middleware_->IsValid(e)) continue;
        if (middleware_->GetPlaybackState(e) != PlaybackState::Stopped) continue;
        m_NeedRemoveList.push_back(id);
        middleware_->Stop(e, StopMode::Immediate);
        middleware_->Release(e);
    }
    while (!m_NeedRemoveList.empty()) {
        m_CurrAudioEventsDic.erase(m_NeedRemoveList.front());
        m_NeedRemoveList.pop_front();
    }
}

const EventInstance* AudioManager::FindValid(int serialId) const {
    auto it = m_CurrAudioEventsDic.find(serialId);
    if (it == m_CurrAudioEventsDic.end() || !middleware_->IsValid(it->second)) return nullptr;
    return &it->second;
}

}  // namespace Game

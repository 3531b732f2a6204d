/*
 * Passes audio calls from the scene to the AudioManager it owns, and drives that manager's sweeps
 * of finished sounds with the scene clock. Awake creates the manager and the other methods use it
 * unchecked, so none of them may be called earlier. Update sleeps between sweeps, while sound and
 * music calls go straight to the manager.
 */
#include "presentation/AudioComponent.h"

#include "platform/engine/Scene.h"

namespace Game {

AudioComponent::AudioComponent(platform::AudioMiddleware& middleware, int releaseInterval)
    : m_ReleaseInterval(releaseInterval), middleware_(&middleware) {}

// The current scene time counts as the last sweep: with an interval of 120 and Awake at 5 s, the
// first sweep comes after 125 s.
void AudioComponent::Awake() {
    m_AudioManager =
        std::make_unique<AudioManager>(*middleware_, m_ReleaseInterval, GetScene().GetTime().time);
}

void AudioComponent::Update() {
    // Comes before SleepUntil because a sweep moves the due time on; in the other order the
    // component would sleep towards a time already past.
    m_AudioManager->OnUpdate(GetScene().GetTime().time);
    // Between two sweeps there is nothing to do.
    SleepUntil(m_AudioManager->SweepDue());
}

int AudioComponent::PlayAudio(const std::string& eventPath, float volume,
                              const std::string& parameterName, float value, bool is3D,
                              engine::Vec3 pos3D) {
    return m_AudioManager->PlayAudio(eventPath, volume, parameterName, value, is3D, pos3D);
}

bool AudioComponent::PausedAudio(int serialId, bool paused) {
    return m_AudioManager->PausedAudio(serialId, paused);
}

bool AudioComponent::StopAudio(int serialId, platform::StopMode mode) {
    return m_AudioManager->StopAudio(serialId, mode);
}

void AudioComponent::SetParameterForAudio(int serialId, const std::string& parameterName,
                                          float value) {
    m_AudioManager->SetParameterForAudio(serialId, parameterName, value);
}

void AudioComponent::StopAllAudio() {
    m_AudioManager->StopAllAudio();
}

void AudioComponent::PlayBGM(const std::string& bgmPath, float volume) {
    m_AudioManager->PlayBGM(bgmPath, volume);
}

void AudioComponent::StartBGM() {
    m_AudioManager->StartBGM();
}

void AudioComponent::StopBGM() {
    m_AudioManager->StopBGM();
}

void AudioComponent::PauseBGM(bool pause) {
    m_AudioManager->PauseBGM(pause);
}

void AudioComponent::SetBGMVolume(float value) {
    m_AudioManager->SetBGMVolume(value);
}

void AudioComponent::BGMSwitch(const std::string& switchName, float value) {
    m_AudioManager->BGMSwitch(switchName, value);
}

// Sounds are left alone when the component goes; an owner that wants silence asks for it.
void AudioComponent::Shutdown() {
    // Releases the one-shot sounds, whereas the background track is only stopped and can be
    // started again.
    StopAllAudio();
    StopBGM();
}

}  // namespace Game

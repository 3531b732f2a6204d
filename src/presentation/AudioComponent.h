/*
 * Offers the game's audio calls in two forms over one manager: the full set, which works with
 * serial ids, and the short Sfx overrides, which forward to it. The manager exists only from Awake
 * on, so calls must wait until then. Sound drops the serial id, so what it plays cannot be paused
 * or stopped singly.
 */
#pragma once

#include <memory>
#include <string>

#include "core/Sfx.h"
#include "platform/engine/Component.h"
#include "presentation/AudioManager.h"

namespace Game {

// The scene-side face of the audio service: it lives on the run controller's node, owns one
// AudioManager and forwards every call to it.
class AudioComponent : public engine::Component, public Sfx {
public:
    explicit AudioComponent(platform::AudioMiddleware& middleware, int releaseInterval = 120);

    // In seconds of scene time. Awake copies it into the manager, so a later change here does not
    // alter the sweeps.
    int m_ReleaseInterval;

    void Awake() override;
    void Update() override;

    // Returns the serial id for the calls below, or -1 for an empty path.
    int PlayAudio(const std::string& eventPath, float volume, const std::string& parameterName = "",
                  float value = 0, bool is3D = false, engine::Vec3 pos3D = {});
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
    void Shutdown();

    void Sound(const std::string& eventPath, float volume) override {
        PlayAudio(eventPath, volume);
    }
    void Music(const std::string& bgmPath, float volume) override { PlayBGM(bgmPath, volume); }
    void MusicVolume(float value) override { SetBGMVolume(value); }

    AudioManager& Manager() { return *m_AudioManager; }

private:
    // Not owned; it must outlive this component.
    platform::AudioMiddleware* middleware_;
    std::unique_ptr<AudioManager> m_AudioManager;
};

}  // namespace Game

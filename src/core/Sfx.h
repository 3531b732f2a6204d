#pragma once

#include <string>

namespace Game {

// What the run controller asks of the audio: one-shot sounds, the background music and its
// volume. The audio component on the run controller's node answers, wired by the scene builder.
class Sfx {
public:
    virtual ~Sfx() = default;

    virtual void Sound(const std::string& eventPath, float volume) = 0;
    virtual void Music(const std::string& bgmPath, float volume) = 0;
    virtual void MusicVolume(float value) = 0;
};

}  // namespace Game

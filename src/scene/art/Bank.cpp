/*
 * Builds one bank from the five art tables and answers lookups by name, state or event path from
 * it, so whichever call comes first triggers the build.
 */
#include "scene/art/Art.h"

namespace Game::art {

const ArtBank& Bank() {
    static const ArtBank bank(Palette(), Sprites(), Clips(), Sounds(), Tunes());
    return bank;
}

const PixelSprite* FindSprite(const std::string& name) {
    return Bank().FindSprite(name);
}

const Clip* FindClip(const std::string& state) {
    return Bank().FindClip(state);
}

const Sound* FindSound(const std::string& eventPath) {
    return Bank().FindSound(eventPath);
}

const Tune* FindTune(const std::string& eventPath) {
    return Bank().FindTune(eventPath);
}

}  // namespace Game::art

#include <algorithm>

#include "scene/art/Art.h"

namespace Game::art {
namespace {

// The tables are a few dozen entries long and looked up when a renderer or mixer loads them,
// so a plain scan is all they need.
template <class T, class Key>
const T* FindIn(const std::vector<T>& table, const std::string& key, Key T::*field) {
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const T& entry) { return entry.*field == key; });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace

const PixelSprite* FindSprite(const std::string& name) {
    return FindIn(Sprites(), name, &PixelSprite::name);
}

const Clip* FindClip(const std::string& state) {
    return FindIn(Clips(), state, &Clip::state);
}

const Sound* FindSound(const std::string& eventPath) {
    return FindIn(Sounds(), eventPath, &Sound::eventPath);
}

const Tune* FindTune(const std::string& eventPath) {
    return FindIn(Tunes(), eventPath, &Tune::eventPath);
}

}  // namespace Game::art

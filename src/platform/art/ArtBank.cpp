/*
 * Holds the art and sound tables and answers lookups by name through one hash index per table
 * except the palette. The constructor takes over the tables and indexes them once; each Find
 * method then goes from key to position to entry. An unknown key gives null, and a returned
 * pointer refers into the bank's own table, so it must not outlive the bank.
 */
#include "platform/art/ArtBank.h"

#include <utility>

namespace platform::art {
namespace {

template <class T, class Key>
std::unordered_map<std::string, size_t> IndexOf(const std::vector<T>& table, Key T::*field) {
    // Positions rather than pointers, so an index still fits its table after the bank is copied.
    // emplace ignores a key already present, which is what makes the first of two equal names win.
    std::unordered_map<std::string, size_t> index;
    for (size_t k = 0; k < table.size(); ++k) index.emplace(table[k].*field, k);
    return index;
}

template <class T>
const T* Find(const std::vector<T>& table, const std::unordered_map<std::string, size_t>& index,
              const std::string& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &table[it->second];
}

}  // namespace

// The indexes read the members, not the moved-from parameters, so the tables must stay declared
// before them.
ArtBank::ArtBank(std::vector<PaletteEntry> palette, std::vector<PixelSprite> sprites,
                 std::vector<Clip> clips, std::vector<Sound> sounds, std::vector<Tune> tunes)
    : palette_(std::move(palette)),
      sprites_(std::move(sprites)),
      clips_(std::move(clips)),
      sounds_(std::move(sounds)),
      tunes_(std::move(tunes)),
      spriteIndex_(IndexOf(sprites_, &PixelSprite::name)),
      clipIndex_(IndexOf(clips_, &Clip::state)),
      soundIndex_(IndexOf(sounds_, &Sound::eventPath)),
      tuneIndex_(IndexOf(tunes_, &Tune::eventPath)) {}

const PixelSprite* ArtBank::FindSprite(const std::string& name) const {
    return Find(sprites_, spriteIndex_, name);
}

const Clip* ArtBank::FindClip(const std::string& state) const {
    return Find(clips_, clipIndex_, state);
}

const Sound* ArtBank::FindSound(const std::string& eventPath) const {
    return Find(sounds_, soundIndex_, eventPath);
}

const Tune* ArtBank::FindTune(const std::string& eventPath) const {
    return Find(tunes_, tuneIndex_, eventPath);
}

}  // namespace platform::art

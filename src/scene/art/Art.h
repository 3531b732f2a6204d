#pragma once

#include <string>
#include <vector>

#include "platform/art/ArtBank.h"

// The game's art and sound: its sprites, palette, clips, sounds and tunes, and the bank that
// hands them to the renderer and the mixer.
namespace Game::art {

using platform::art::ArtBank;
using platform::art::Clip;
using platform::art::Keyframe;
using platform::art::PaletteEntry;
using platform::art::PixelSprite;
using platform::art::Sound;
using platform::art::Tune;
using platform::art::Wave;

const std::vector<PaletteEntry>& Palette();
const std::vector<PixelSprite>& Sprites();
const std::vector<Clip>& Clips();
const std::vector<Sound>& Sounds();
const std::vector<Tune>& Tunes();

// All of the above in one bank, made on first use.
const ArtBank& Bank();

const PixelSprite* FindSprite(const std::string& name);
const Clip* FindClip(const std::string& state);
const Sound* FindSound(const std::string& eventPath);
const Tune* FindTune(const std::string& eventPath);

}  // namespace Game::art

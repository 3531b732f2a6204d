#pragma once

#include <cstdint>
#include <vector>

namespace Game::art {
struct Sound;
struct Tune;
}  // namespace Game::art

namespace platform::sdl {

// Sounds and tunes of the art made into samples: mono floats in [-1, 1] at `rate` per second.
std::vector<float> SynthesizeSound(const Game::art::Sound& sound, int rate);
// One pass of the tune; it loops without a click, every note fading out inside its step.
std::vector<float> SynthesizeTune(const Game::art::Tune& tune, int rate);
// Seconds the tune takes before it repeats.
double TuneLength(const Game::art::Tune& tune);
// Interleaved 16-bit samples with the same signal on every channel.
std::vector<int16_t> ToPcm16(const std::vector<float>& mono, int channels);

}  // namespace platform::sdl

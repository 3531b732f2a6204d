#pragma once

#include <cstdint>
#include <vector>

namespace platform::art {
struct Sound;
struct Tune;
}  // namespace platform::art

namespace platform::sdl {

// Sounds and tunes of the art made into samples: mono floats in [-1, 1] at `rate` per second.
std::vector<float> SynthesizeSound(const art::Sound& sound, int rate);
// One pass of the tune; it loops without a click, every note fading out inside its step.
std::vector<float> SynthesizeTune(const art::Tune& tune, int rate);
// Seconds the tune takes before it repeats.
double TuneLength(const art::Tune& tune);
// Interleaved 16-bit samples with the same signal on every channel.
std::vector<int16_t> ToPcm16(const std::vector<float>& mono, int channels);

}  // namespace platform::sdl

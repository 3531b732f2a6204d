/*
 * Turns descriptions of sounds and tunes into sample buffers. SynthesizeSound runs one gliding
 * oscillator, mixes in noise and shapes it with Envelope; SynthesizeTune adds the notes of its
 * voices into one shared buffer. Both advance a phase kept in [0, 1) and pass it to Shape for the
 * wave's value. ToPcm16 then makes the interleaved integers for playback. No state outlives a
 * call, so equal input gives equal samples.
 */
#include "platform/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/art/ArtBank.h"

namespace platform::sdl {
namespace {

using art::Wave;

constexpr double kTwoPi = 2 * std::numbers::pi;
// Every note of a tune begins and ends with a short ramp, so that steps join without clicks.
constexpr double kNoteAttack = 0.006;
constexpr double kNoteRelease = 0.02;

// A small fixed-seed generator: the same sound every start, no shared random state touched.
class Noise {
public:
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    // Must not be zero: the shifts and xors in Next would then return zero for good.
    uint32_t state_ = 0x1234567u;
};

// One period of the wave at phase in [0, 1).
float Shape(Wave wave, double phase, Noise& noise) {
    switch (wave) {
        case Wave::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5 and falls back: 0.25 and 0.75 both give 0.
            return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
        case Wave::Saw:
            return static_cast<float>(2 * phase - 1);
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase));
        case Wave::Noise:
            return noise.Next();
    }
    return 0;
}

// Attack up to full, decay down to the sustain level, hold, then release to silence at the end.
double Envelope(const art::Sound& s, double t) {
    const auto level = [&](double at) {
        if (at < s.attack) return s.attack > 0 ? at / s.attack : 1.0;
        if (at < s.attack + s.decay)
            return 1.0 - (1.0 - s.sustain) * (at - s.attack) / std::max<double>(s.decay, 1e-6);
        return static_cast<double>(s.sustain);
    };
    const double releaseFrom = std::max(0.0, static_cast<double>(s.duration - s.release));
    // The release scales whatever level was reached when it began, so there is no jump even if the
    // decay was still running. With sustain 0.5, duration 0.3 and release 0.1 it starts at 0.2,
    // and at 0.25 the level is 0.5 * 0.5 = 0.25.
    if (t < releaseFrom) return level(t);
    const double left = 1.0 - (t - releaseFrom) / std::max<double>(s.release, 1e-6);
    return level(releaseFrom) * std::max(0.0, left);
}

double MidiToHz(int note) {
    // Note 69 is 440 Hz and twelve notes double it, so 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

}  // namespace

std::vector<float> SynthesizeSound(const art::Sound& s, int rate) {
    const size_t count = static_cast<size_t>(std::max(0.0f, s.duration) * static_cast<float>(rate));
    std::vector<float> out(count);
    Noise noise;
    double phase = 0;
    // The floor of 1 Hz keeps the ratio to / from finite and above zero. Gliding from 400 to 1600
    // Hz, the midpoint is 400 * 4^0.5 = 800 Hz.
    const double from = std::max(1.0f, s.startHz), to = std::max(1.0f, s.endHz);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch glides evenly in musical steps, not in hertz.
        const double hz = from * std::pow(to / from, t / std::max(s.duration, 1e-6f));
        const float tone = Shape(s.wave, phase, noise);
        const float mixed = tone * (1 - s.noise) + noise.Next() * s.noise;
        out[i] = static_cast<float>(mixed * Envelope(s, t) * s.volume);
        // The phase is summed up sample by sample because hz keeps changing; working it out from t
        // alone would bend the glide.
        phase = std::fmod(phase + hz / rate, 1.0);
    }
    return out;
}

double TuneLength(const art::Tune& tune) {
    size_t steps = 0;
    // The longest voice sets the length; shorter ones are silent for the rest of the pass.
    for (const auto& v : tune.voices) steps = std::max(steps, v.notes.size());
    return static_cast<double>(steps) * tune.stepSeconds;
}

std::vector<float> SynthesizeTune(const art::Tune& tune, int rate) {
    const size_t total = static_cast<size_t>(TuneLength(tune) * rate);
    // Whole samples only: a step of 0.125 s at 44100 gives 5512, not 5512.5. Eight such steps fill
    // 44096 of 44100 samples, and the last four stay silent.
    const size_t perStep = static_cast<size_t>(tune.stepSeconds * static_cast<float>(rate));
    std::vector<float> out(total, 0.0f);
    Noise noise;
    for (const auto& voice : tune.voices) {
        for (size_t step = 0; step < voice.notes.size(); ++step) {
            // Zero or less is a rest: the step passes with nothing added.
            if (voice.notes[step] <= 0) continue;
            const double hz = MidiToHz(voice.notes[step]);
            double phase = 0;
            for (size_t k = 0; k < perStep && step * perStep + k < total; ++k) {
                const double t = static_cast<double>(k) / rate;
                // For a step of 0.2 s, t = 0.19 leaves 0.01 s, so the ramp is 0.5 and the fall
                // 0.62, together 0.31.
                const double left = tune.stepSeconds - t;
                // A plucked note: a quick rise, a gentle fall, silence at the step's end.
                const double env = std::min({1.0, t / kNoteAttack, left / kNoteRelease}) *
                                   (1.0 - 0.4 * t / tune.stepSeconds);
                out[step * perStep + k] +=
                    static_cast<float>(Shape(voice.wave, phase, noise) * env * voice.volume);
                phase = std::fmod(phase + hz / rate, 1.0);
            }
        }
    }
    // Voices are added up, so their sum can go beyond the range of one sample.
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
    return out;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& mono, int channels) {
    std::vector<int16_t> out;
    out.reserve(mono.size() * static_cast<size_t>(channels));
    for (float v : mono) {
        // Scaling by 32767 keeps both signs symmetric and within 16 bits: -1 becomes -32767.
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        for (int c = 0; c < channels; ++c) out.push_back(s);
    }
    return out;
}

}  // namespace platform::sdl

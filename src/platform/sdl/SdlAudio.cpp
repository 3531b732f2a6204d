/*
 * Plays event instances through SDL_mixer while a HeadlessAudio time line keeps their state.
 * Start, Stop, SetVolume and SetPaused ask the time line first and touch the mixer only if it
 * agrees. The samples are synthesised in the constructor once the device is open; without a device
 * the same calls run on the time line alone. channels_ and owners_ map instances to mixer channels
 * and back, and ChannelOf trusts a pair only while both agree.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/art/ArtBank.h"
#include "platform/engine/Log.h"
#include "platform/sdl/SoundSynth.h"

namespace platform::sdl {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 512;  // about 12 ms: a coin's clink lands with its picture
constexpr int kMixerChannels = 32;
// Derived from the time line's own constant, so the fade that is heard and the time line share one
// length.
constexpr int kFadeMs = static_cast<int>(HeadlessAudio::kFadeOutSeconds * 1000);

}  // namespace

std::map<std::string, double> SdlAudio::Lengths(const art::ArtBank& bank) {
    std::map<std::string, double> lengths;
    for (const auto& s : bank.Sounds()) lengths[s.eventPath] = s.duration;
    // A tune has no end of its own, so the time line gets the kLooping marker instead of a length.
    for (const auto& t : bank.Tunes()) lengths[t.eventPath] = HeadlessAudio::kLooping;
    return lengths;
}

// The time line reads its clock through this object, so the members Now() uses must stay declared
// before timeline_ to be initialised first.
SdlAudio::SdlAudio(const art::ArtBank& bank)
    : timeline_(std::make_unique<HeadlessAudio>([this] { return Now(); }, Lengths(bank))) {
    OpenDevice(bank);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // The order matters: playback stops before the chunks go, and the chunks go before the mixer
    // closes. The sample buffers belong to voices_ and outlast this body.
    Mix_HaltChannel(-1);
    for (auto& [path, v] : voices_) Mix_FreeChunk(v.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::OpenDevice(const art::ArtBank& bank) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Write(std::string("no sound device, playing silent: ") + SDL_GetError());
        return;
    }
    // No format changes allowed: SDL converts for the card, so the synthesised samples fit.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) {
        engine::Log::Write(std::string("no sound device, playing silent: ") + Mix_GetError());
        // The destructor returns early while open_ is false, so the subsystem has to be shut down
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    // Sized by the number of channels the mixer really granted, as channel numbers index this
    // vector. An owner of 0 means none.
    owners_.assign(static_cast<size_t>(Mix_AllocateChannels(kMixerChannels)), 0);
    Synthesize(bank, kRate, kChannels);
}

void SdlAudio::Synthesize(const art::ArtBank& bank, int rate, int channels) {
    const auto add = [&](const std::string& path, const std::vector<float>& mono, bool loop) {
        Voice& v = voices_[path];
        v.pcm = ToPcm16(mono, channels);
        v.loop = loop;
        // The chunk points straight into v.pcm without a copy, so that vector must not be resized
        // or replaced while the chunk is in use. Map nodes do not move, so adding further voices
        // is fine.
        v.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(v.pcm.data()),
                                    static_cast<Uint32>(v.pcm.size() * sizeof(int16_t)));
    };
    for (const auto& s : bank.Sounds()) add(s.eventPath, SynthesizeSound(s, rate), false);
    for (const auto& t : bank.Tunes()) add(t.eventPath, SynthesizeTune(t, rate), true);
}

// Real seconds since start_ minus paused time. Paused at second 10 and asked at 15, it gives 10;
// resumed at 20 and asked at 25, it gives 15.
double SdlAudio::Now() const {
    Clock::duration paused = pausedTotal_;
    if (masterPaused_) paused += Clock::now() - pausedSince_;
    return std::chrono::duration<double>(Clock::now() - start_ - paused).count();
}

int SdlAudio::MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The mixer hands a finished channel to the next sound, so a remembered number is checked against
// the current owner. Mix_Playing also counts a paused channel as playing, so held sounds are still
// found.
int SdlAudio::ChannelOf(EventInstance e) const {
    auto it = channels_.find(e.id);
    if (!open_ || it == channels_.end()) return -1;
    const int ch = it->second;
    return owners_[static_cast<size_t>(ch)] == e.id && Mix_Playing(ch) ? ch : -1;
}

EventInstance SdlAudio::CreateInstance(const std::string& eventPath) {
    if (!voices_.count(eventPath) && open_ && silentPaths_.insert(eventPath).second)
        engine::Log::Write("no sound for " + eventPath);
    return timeline_->CreateInstance(eventPath);
}

bool SdlAudio::Start(EventInstance e) {
    if (!timeline_->Start(e)) return false;
    auto voice = voices_.find(timeline_->Path(e));
    if (!open_ || voice == voices_.end() || !voice->second.chunk) return true;
    // Starting an instance that is still heard restarts it; without the halt both copies would
    // sound.
    if (int old = ChannelOf(e); old >= 0) Mix_HaltChannel(old);
    const int ch = Mix_PlayChannel(-1, voice->second.chunk, voice->second.loop ? -1 : 0);
    // Every channel busy: this one is not heard, but its time line runs all the same.
    if (ch < 0) return true;
    uint32_t& owner = owners_[static_cast<size_t>(ch)];
    if (owner != 0) channels_.erase(owner);
    owner = e.id;
    channels_[e.id] = ch;
    // A mixer channel keeps the volume of the sound it played before, and the instance may have
    // been given a volume or paused before it started, so both are applied now.
    Mix_Volume(ch, MixerVolume(timeline_->Volume(e)));
    if (timeline_->Paused(e) || masterPaused_) Mix_Pause(ch);
    return true;
}

bool SdlAudio::Stop(EventInstance e, StopMode mode) {
    if (!timeline_->Stop(e, mode)) return false;
    if (int ch = ChannelOf(e); ch >= 0) {
        if (mode == StopMode::Immediate)
            Mix_HaltChannel(ch);
        else
            Mix_FadeOutChannel(ch, kFadeMs);
    }
    return true;
}

bool SdlAudio::Release(EventInstance e) {
    if (int ch = ChannelOf(e); ch >= 0) {
        // A released one-shot plays out; a released loop would never end, so it fades.
        if (voices_[timeline_->Path(e)].loop) Mix_FadeOutChannel(ch, kFadeMs);
        owners_[static_cast<size_t>(ch)] = 0;
    }
    channels_.erase(e.id);
    return timeline_->Release(e);
}

bool SdlAudio::SetVolume(EventInstance e, float volume) {
    if (!timeline_->SetVolume(e, volume)) return false;
    if (int ch = ChannelOf(e); ch >= 0) Mix_Volume(ch, MixerVolume(volume));
    return true;
}

// An instance resumed during a master pause stays silent for now; SetMasterPaused starts its
// channel when the whole game goes on.
bool SdlAudio::SetPaused(EventInstance e, bool paused) {
    if (!timeline_->SetPaused(e, paused)) return false;
    if (int ch = ChannelOf(e); ch >= 0) {
        if (paused)
            Mix_Pause(ch);
        else if (!masterPaused_)
            Mix_Resume(ch);
    }
    return true;
}

bool SdlAudio::SetParameter(EventInstance e, const std::string& name, float value) {
    return timeline_->SetParameter(e, name, value);
}

bool SdlAudio::Set3DPosition(EventInstance e, engine::Vec3 position) {
    return timeline_->Set3DPosition(e, position);
}

PlaybackState SdlAudio::GetPlaybackState(EventInstance e) const {
    return timeline_->GetPlaybackState(e);
}

bool SdlAudio::IsValid(EventInstance e) const {
    return timeline_->IsValid(e);
}

void SdlAudio::SetMasterPaused(bool paused) {
    // A repeated call must not pass: a second pause would move pausedSince_ forward and lose the
    // time already paused.
    if (paused == masterPaused_) return;
    if (paused) {
        pausedSince_ = Clock::now();
    } else {
        pausedTotal_ += Clock::now() - pausedSince_;
    }
    masterPaused_ = paused;
    for (const auto& [id, ch] : channels_) {
        // Entries of sounds that have ended can linger in channels_, and their channel may by now
        // play something else.
        if (ChannelOf(EventInstance{id}) < 0) continue;
        if (paused)
            Mix_Pause(ch);
        else if (!timeline_->Paused(EventInstance{id}))
            Mix_Resume(ch);
    }
}

}  // namespace platform::sdl

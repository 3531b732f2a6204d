/*
 * Plays one-shot sounds and a background track through the middleware and decides when their
 * instances are released. A one-shot is registered under a rising serial id, and later calls look
 * that id up and check that the middleware still knows the instance. Its entry goes when it is
 * stopped by id, when all are stopped, or when a sweep finds it finished. The background track
 * lives outside the registry in BGMEvent and is released only when another instance replaces it.
 */
#include "presentation/AudioManager.h"

#include <algorithm>
#include <stdexcept>

namespace Game {

using platform::EventInstance;
using platform::PlaybackState;
using platform::StopMode;

// Binary search, which relies on the entries being in id order. With ids 3, 5 and 9, a search for
// 6 lands on 9, fails the equality test and gives end().
std::vector<SoundRegistry::Entry>::const_iterator SoundRegistry::At(int id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& entry, int key) { return entry.first < key; });
    return it != entries_.end() && it->first == id ? it : entries_.end();
}

// The pointer leads into the vector, so it holds only until the next Add, Erase, EraseIf or clear.
const EventInstance* SoundRegistry::Find(int id) const {
    auto it = At(id);
    return it == entries_.end() ? nullptr : &it->second;
}

const EventInstance& SoundRegistry::at(int id) const {
    const EventInstance* e = Find(id);
    if (!e) throw std::out_of_range("no sound under that id");
    return *e;
}

void SoundRegistry::Erase(int id) {
    auto it = At(id);
    if (it != entries_.end()) entries_.erase(it);
}

AudioManager::AudioManager(platform::AudioMiddleware& middleware, int releaseInterval, double now)
    : m_ReleaseInterval(releaseInterval), m_NextReleaseTime(now), middleware_(&middleware) {}

int AudioManager::PlayAudio(const std::string& eventPath, float volume,
                            const std::string& parameterName, float value, bool is3D,
                            engine::Vec3 pos3D) {
    // Serial ids count up from 0, so -1 stands apart from them and later calls given it find
    // nothing.
    if (eventPath.empty()) return -1;
    EventInstance e = middleware_->CreateInstance(eventPath);
    middleware_->SetVolume(e, volume);
    if (!parameterName.empty()) middleware_->SetParameter(e, parameterName, value);
    if (is3D) middleware_->Set3DPosition(e, pos3D);
    // Started last, so that the sound is heard from its beginning with its volume, parameter and
    // position set.
    middleware_->Start(e);
    const int id = m_Serial++;
    m_CurrAudioEventsDic.Add(id, e);
    return id;
}

bool AudioManager::PausedAudio(int serialId, bool paused) {
    const EventInstance* e = FindValid(serialId);
    return e && middleware_->SetPaused(*e, paused);
}

bool AudioManager::StopAudio(int serialId, StopMode mode) {
    const EventInstance* found = FindValid(serialId);
    if (!found) return false;
    const EventInstance e = *found;
    const bool stopped = middleware_->Stop(e, mode);
    // Released and erased even if Stop reported failure; the return value tells only how the stop
    // went, and the id is unknown from here on.
    middleware_->Release(e);
    m_CurrAudioEventsDic.Erase(serialId);
    return stopped;
}

void AudioManager::SetParameterForAudio(int serialId, const std::string& parameterName,
                                        float value) {
    if (const EventInstance* e = FindValid(serialId))
        middleware_->SetParameter(*e, parameterName, value);
}

void AudioManager::StopAllAudio() {
    for (const auto& [id, e] : m_CurrAudioEventsDic) {
        if (!middleware_->IsValid(e)) continue;
        middleware_->Stop(e, StopMode::Immediate);
        middleware_->Release(e);
    }
    // Also drops the entries skipped as invalid. m_Serial keeps counting, so an old id cannot come
    // to name a new sound.
    m_CurrAudioEventsDic.clear();
}

void AudioManager::PlayBGM(const std::string& bgmPath, float volume) {
    m_CurrBGMAudio = bgmPath;
    m_CurrBGMMaxVolume = volume;
    CreateBGM();
}

void AudioManager::StartBGM() {
    middleware_->Start(BGMEvent);
}

void AudioManager::StopBGM() {
    // Kept, not released, so that StartBGM can play the same track again.
    if (middleware_->IsValid(BGMEvent)) middleware_->Stop(BGMEvent, StopMode::Immediate);
}

void AudioManager::PauseBGM(bool pause) {
    // Brings the chosen track back if its instance is gone; CreateBGM also starts it, and the
    // pause is applied after. With no track chosen it creates nothing, hence the second check.
    if (!middleware_->IsValid(BGMEvent)) CreateBGM();
    if (middleware_->IsValid(BGMEvent)) middleware_->SetPaused(BGMEvent, pause);
}

void AudioManager::SetBGMVolume(float value) {
    middleware_->SetVolume(BGMEvent, value);
}

void AudioManager::BGMSwitch(const std::string& switchName, float value) {
    middleware_->SetParameter(BGMEvent, switchName, value);
}

void AudioManager::OnUpdate(double now) {
    // Finished sounds wait for the next batch rather than being polled every frame.
    if (now <= SweepDue()) return;
    // Counts from the actual time, not the due time. With a last sweep at 100 and an interval of
    // 120, an update at 220 returns, one at 221 sweeps, and the next is due after 341.
    m_NextReleaseTime = now;
    Sweep();
}

void AudioManager::CreateBGM() {
    // With an empty path the current instance, if any, is left as it is.
    if (m_CurrBGMAudio.empty()) return;
    // BGMEvent is the only handle to the old track, so it must be stopped and released before
    // being overwritten.
    if (middleware_->IsValid(BGMEvent)) {
        middleware_->Stop(BGMEvent, StopMode::Immediate);
        middleware_->Release(BGMEvent);
    }
    BGMEvent = middleware_->CreateInstance(m_CurrBGMAudio);
    // The track starts silent and is raised to full volume right after Start; this field keeps the
    // starting 0, not the level heard.
    m_CurrBGMVolume = 0;
    middleware_->SetVolume(BGMEvent, m_CurrBGMVolume);
    middleware_->Start(BGMEvent);
    middleware_->SetVolume(BGMEvent, m_CurrBGMMaxVolume);
}

void AudioManager::Sweep() {
    m_CurrAudioEventsDic.EraseIf([this](const SoundRegistry::Entry& entry) {
        const EventInstance e = entry.second;
        if (!middleware_->IsValid(e)) return false;
        // Only stopped sounds are dropped; a paused or still playing one keeps its id.
        if (middleware_->GetPlaybackState(e) != PlaybackState::Stopped) return false;
        middleware_->Stop(e, StopMode::Immediate);
        middleware_->Release(e);
        return true;
    });
}

const EventInstance* AudioManager::FindValid(int serialId) const {
    const EventInstance* e = m_CurrAudioEventsDic.Find(serialId);
    return e && middleware_->IsValid(*e) ? e : nullptr;
}

}  // namespace Game

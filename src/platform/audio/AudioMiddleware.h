#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Math.h"

namespace platform {

// A handle to one playing (or played) instance of a sound event. The middleware owns the
// instance; a released instance is no longer valid.
struct EventInstance {
    uint32_t id = 0;
    friend bool operator==(EventInstance, EventInstance) = default;
};

enum class StopMode { AllowFadeout, Immediate };
enum class PlaybackState { Playing, Sustaining, Stopped, Starting, Stopping };

// The event-based audio middleware: sounds are events addressed by path strings such as
// "event:/coin"; every call reports success as true.
class AudioMiddleware {
public:
    virtual ~AudioMiddleware() = default;
    virtual EventInstance CreateInstance(const std::string& eventPath) = 0;
    virtual bool Start(EventInstance e) = 0;
    virtual bool Stop(EventInstance e, StopMode mode) = 0;
    virtual bool Release(EventInstance e) = 0;
    virtual bool SetVolume(EventInstance e, float volume) = 0;
    virtual bool SetPaused(EventInstance e, bool paused) = 0;
    virtual bool SetParameter(EventInstance e, const std::string& name, float value) = 0;
    virtual bool Set3DPosition(EventInstance e, engine::Vec3 position) = 0;
    virtual PlaybackState GetPlaybackState(EventInstance e) const = 0;
    virtual bool IsValid(EventInstance e) const = 0;
};

}  // namespace platform

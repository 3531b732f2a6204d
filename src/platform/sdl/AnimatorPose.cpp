/*
 * Works out what an animator shows at a given moment from its recorded state, trigger and start
 * times. Of chooses the clip and the seconds elapsed in it, and Sample picks the keyframe. Nothing
 * is stored between calls, so a pose depends on the arguments alone.
 */
#include "platform/sdl/AnimatorPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/art/ArtBank.h"
#include "platform/engine/Animator.h"

namespace platform::sdl {
namespace {

using art::Clip;
using art::Keyframe;

AnimatorPose PoseOf(const Keyframe& k) {
    return {k.sprite, k.offset, k.scale, k.tint, k.text};
}

struct NamedState {
    std::string name;
    std::string number;
};

// "enemyMove12" is the state "enemyMove" showing 12.
NamedState SplitNumber(const std::string& state) {
    size_t end = state.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(state[end - 1]))) --end;
    return {state.substr(0, end), state.substr(end)};
}

}  // namespace

AnimatorPose AnimatorPose::Sample(const Clip& clip, float seconds) {
    if (clip.frames.empty()) return {};
    float t = seconds;
    // A looping clip of length 2 sampled at 5 seconds shows second 1. Negative times are raised to
    // 0 first because fmod keeps the sign, and a zero length would yield NaN.
    if (clip.loop && clip.length > 0) t = std::fmod(std::max(t, 0.0f), clip.length);
    size_t k = 0;
    while (k + 1 < clip.frames.size() && clip.frames[k + 1].time <= t) ++k;
    return PoseOf(clip.frames[k]);
}

AnimatorPose AnimatorPose::Of(const engine::Animator& animator, double now,
                              const art::ArtBank& bank) {
    const std::string& trigger = animator.LastTrigger();
    // A trigger set at the same game time as the state's start still wins.
    if (!trigger.empty() && animator.LastTriggerTime() >= animator.StateStartTime()) {
        if (const Clip* clip = bank.FindClip(trigger))
            return Sample(*clip, static_cast<float>(now - animator.LastTriggerTime()));
    }
    const std::string& state = animator.CurrentState();
    if (state.empty()) return {};
    const Clip* clip = bank.FindClip(state);
    std::string number;
    if (!clip) {
        NamedState named = SplitNumber(state);
        number = std::move(named.number);
        if (!number.empty()) clip = bank.FindClip(named.name);
    }
    AnimatorPose pose;
    if (clip) {
        const double start = animator.StartNormalizedTime() * clip->length;
        pose = Sample(*clip, static_cast<float>(now - animator.StateStartTime() + start));
    }
    // Text from the keyframe takes precedence over the state's number.
    if (pose.text.empty()) pose.text = number;
    return pose;
}

}  // namespace platform::sdl

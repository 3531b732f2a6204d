#include "platform/sdl/AnimatorPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Animator.h"
#include "scene/art/Art.h"

namespace platform::sdl {
namespace {

using Game::art::Clip;
using Game::art::Keyframe;

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {engine::Lerp(a.r, b.r, t), engine::Lerp(a.g, b.g, t), engine::Lerp(a.b, b.b, t),
            engine::Lerp(a.a, b.a, t)};
}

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
    if (clip.loop && clip.length > 0) t = std::fmod(std::max(t, 0.0f), clip.length);
    size_t k = 0;
    while (k + 1 < clip.frames.size() && clip.frames[k + 1].time <= t) ++k;
    AnimatorPose pose = PoseOf(clip.frames[k]);
    if (k + 1 < clip.frames.size() && t > clip.frames[k].time) {
        const Keyframe& a = clip.frames[k];
        const Keyframe& b = clip.frames[k + 1];
        const float span = b.time - a.time;
        const float f = span > 0 ? (t - a.time) / span : 1.0f;
        pose.offset = engine::Vec2{engine::Lerp(a.offset.x, b.offset.x, f),
                                   engine::Lerp(a.offset.y, b.offset.y, f)};
        pose.scale = engine::Lerp(a.scale, b.scale, f);
        pose.tint = Mix(a.tint, b.tint, f);
    }
    return pose;
}

AnimatorPose AnimatorPose::Of(const engine::Animator& animator, double now) {
    const std::string& trigger = animator.LastTrigger();
    if (!trigger.empty() && animator.LastTriggerTime() >= animator.StateStartTime()) {
        if (const Clip* clip = Game::art::FindClip(trigger))
            return Sample(*clip, static_cast<float>(now - animator.LastTriggerTime()));
    }
    const std::string& state = animator.CurrentState();
    if (state.empty()) return {};
    const Clip* clip = Game::art::FindClip(state);
    std::string number;
    if (!clip) {
        NamedState named = SplitNumber(state);
        number = std::move(named.number);
        if (!number.empty()) clip = Game::art::FindClip(named.name);
    }
    AnimatorPose pose;
    if (clip) {
        const double start = animator.StartNormalizedTime() * clip->length;
        pose = Sample(*clip, static_cast<float>(now - animator.StateStartTime() + start));
    }
    if (pose.text.empty()) pose.text = number;
    return pose;
}

}  // namespace platform::sdl

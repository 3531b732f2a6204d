#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace engine {
class Animator;
}

namespace platform::art {
class ArtBank;
struct Clip;
}  // namespace platform::art

namespace platform::sdl {

// The look that an animator's clip gives its node at one moment.
struct AnimatorPose {
    std::string sprite;                           // empty: the renderer's own sprite
    engine::Vec2 offset{};                        // moves the node and everything under it
    float scale = 1;                              // scales the node and everything under it
    engine::Color tint = engine::Color::White();  // multiplied with the renderer's colour
    std::string text;                             // drawn over the sprite when not empty

    // The clip at `seconds` from its start. Each keyframe holds until the next, as frames of
    // pixel art do (a fade is drawn in steps, a bob moves a whole pixel); a looping clip wraps,
    // another holds its last keyframe.
    static AnimatorPose Sample(const art::Clip& clip, float seconds);

    // What the animator shows at game time `now`: the bank's clip of its latest trigger when
    // that came after the state started and has a clip, else the clip of its state. A state with a
    // number at its end ("enemyMove3") without a clip of its own uses the clip of the name and
    // shows the number.
    static AnimatorPose Of(const engine::Animator& animator, double now, const art::ArtBank& bank);
};

}  // namespace platform::sdl

#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "scene/KeyScript.h"

namespace engine {
class Scene;
}

namespace platform::sdl {
class PointerRouter;
}

namespace desktop {

// Scripted mode: clicks the start button where a player would (through the same pointer
// path as the mouse), waits for the run to be playable, then plays the key script at its
// steady pace. The app ends after the given number of frames.
class ScriptedRun {
public:
    ScriptedRun(std::string keys, int framesPerKey, int maxTransitionFrames, int64_t frames);

    // Queues this frame's input. `window` is the drawable size in pixels.
    void BeforeFrame(engine::Scene& scene, platform::sdl::PointerRouter& pointer, SDL_Point window);
    // Whether the frames are used up once `framesDone` frames have run.
    bool Finished(int64_t framesDone) const { return framesDone >= frames_; }

private:
    enum class Phase { AtStartScreen, Starting, Playing };
    bool ClickStart(engine::Scene& scene, platform::sdl::PointerRouter& pointer, SDL_Point window);

    Game::KeyScript script_;
    int maxTransitionFrames_;
    int64_t frames_;
    Phase phase_ = Phase::AtStartScreen;
    int waited_ = 0;
};

}  // namespace desktop

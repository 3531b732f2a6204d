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
// path as the mouse), answers the offer to continue a saved run when told how, waits for the
// run to be playable, then plays the key script at its steady pace. The app ends after the
// given number of frames.
class ScriptedRun {
public:
    // What to answer when the start button offers to continue a saved run; Ask leaves the
    // offer on screen.
    enum class SaveOffer { Ask, Continue, NewRun };

    ScriptedRun(std::string keys, int framesPerKey, int maxTransitionFrames, int64_t frames,
                SaveOffer offer = SaveOffer::Ask);

    // Queues this frame's input. `window` is the drawable size in pixels.
    void BeforeFrame(engine::Scene& scene, platform::sdl::PointerRouter& pointer, SDL_Point window);
    // Whether the frames are used up once `framesDone` frames have run.
    bool Finished(int64_t framesDone) const { return framesDone >= frames_; }

private:
    enum class Phase { AtStartScreen, Starting, Playing };
    // Clicks a shown control in its middle, as the mouse would; false when it is not shown.
    static bool ClickAt(engine::Scene& scene, const char* name,
                        platform::sdl::PointerRouter& pointer, SDL_Point window);

    Game::KeyScript script_;
    int maxTransitionFrames_;
    int64_t frames_;
    SaveOffer offer_;
    bool answered_ = false;
    Phase phase_ = Phase::AtStartScreen;
    int waited_ = 0;
};

}  // namespace desktop

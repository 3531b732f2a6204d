#pragma once

#include <string>
#include <vector>

#include "core/Config.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"

namespace Game {

class GameMain;

// Plays a key script through the keyboard the way a player types it: L R U D walk, l r u d
// throw (the space bar arms the throw one frame before the arrow is tapped), '.' waits. The
// control keys click the game's own buttons: S saves, A watches the floor-bonus advertisement
// to the end, W watches the revive advertisement, G gives up the revive, N restarts after the
// game over, T closes the tip on screen, M opens or closes the minimap. Every key lasts the same
// number of frames, so the script keeps a steady pace; after a key that started a transition (a new
// floor, the game over) the script waits for the transition to end, so that the next key is not
// swallowed by the loading cover.
class KeyScript {
public:
    // One part of a control key: wait until an advertisement has loaded (a player waits for
    // the first seconds of a launch), click a control by its node name, let one frame pass, or
    // wait while an advertisement opens and plays.
    struct ControlStep {
        enum class Kind { WaitForAd, Click, Frame, WatchAd } kind;
        const char* node = nullptr;
        Config::ADType ad = Config::ADType::Floor;
    };
    // The panel a watched advertisement covers the screen with.
    static constexpr const char* kAdPanel = "HouseAdPanel";
    static constexpr double kAdOpenSeconds = 10, kAdPlaySeconds = 60;

    static bool IsValid(const std::string& keys);
    // Whether an advertisement of the kind is loaded and can play at once.
    static bool AdReady(Config::ADType ad);
    // The steps of a control key; empty for the keyboard's keys.
    static const std::vector<ControlStep>& ControlOf(char key);
    // Whether the run controller is between two moments at which the player can act: the
    // loading cover is up and no end-of-run screen stands on it.
    static bool InTransition(const GameMain& game);

    KeyScript(std::string keys, int framesPerKey, int maxTransitionFrames);

    // Queues the key events and clicks for the coming frame. False once every key has been
    // played: no further frame is needed (a last key release may still be queued).
    bool Feed(engine::Scene& scene, bool inTransition);

private:
    int FramesOf(char key) const;
    void Press(engine::Input& input, char key, int frame);
    // Plays the control key's steps up to the next frame; false once they are all done.
    bool Control(engine::Scene& scene, const std::vector<ControlStep>& steps);

    std::string keys_;
    int framesPerKey_;
    int maxTransitionFrames_;
    size_t index_ = 0;
    int frame_ = 0;
    int waited_ = 0;
    size_t step_ = 0;   // of a control key
    int adFrames_ = 0;  // frames spent on the advertisement of a control step
    bool adOpened_ = false;
    std::vector<engine::KeyCode> release_;  // let go at the start of the next frame
};

}  // namespace Game

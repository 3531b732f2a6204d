#pragma once

#include <string>
#include <vector>

#include "platform/engine/Input.h"

namespace Game {

class GameMain;

// Plays a key script through the keyboard the way a player types it: L R U D walk, l r u d
// throw (the space bar arms the throw one frame before the arrow is tapped), '.' waits. Every
// key lasts the same number of frames, so the script keeps a steady pace; after a key that
// started a transition (a new floor, the game over) the script waits for the transition to
// end, so that the next key is not swallowed by the loading cover.
class KeyScript {
public:
    static bool IsValid(const std::string& keys);
    // Whether the run controller is between two moments at which the player can act: the
    // loading cover is up and no end-of-run screen stands on it.
    static bool InTransition(const GameMain& game);

    KeyScript(std::string keys, int framesPerKey, int maxTransitionFrames);

    // Queues the key events for the coming frame. False once every key has been played: no
    // further frame is needed (a last key release may still be queued).
    bool Feed(engine::Input& input, bool inTransition);

private:
    int FramesOf(char key) const;
    void Press(engine::Input& input, char key, int frame);

    std::string keys_;
    int framesPerKey_;
    int maxTransitionFrames_;
    size_t index_ = 0;
    int frame_ = 0;
    int waited_ = 0;
    std::vector<engine::KeyCode> release_;  // let go at the start of the next frame
};

}  // namespace Game

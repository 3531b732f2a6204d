#pragma once

#include <functional>

#include "Session.h"

namespace clitest {

// A player who sees the whole floor (it reads the grid the game drew) and plays any seed to an
// end the tests want, with nothing but key presses, so that its runs are as honest as anyone's.
class RunBot {
public:
    explicit RunBot(cli::Session& session) : session_(session) {}

    // Walks down `floors` staircases; false when the hero could not reach one or died.
    bool Descend(int floors);
    // Throws the purse away, walks into the enemies until one kills the hero, and gives up the
    // revive; true once the game over shows.
    bool Die();

private:
    // One step along the shortest walk to the nearest cell that `wanted` takes; false when
    // none can be reached. Cells next to an enemy are walked through only when nothing else
    // leads there.
    bool StepTowards(const std::function<bool(int, int)>& wanted);
    bool Over() const;

    cli::Session& session_;
};

}  // namespace clitest

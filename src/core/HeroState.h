#pragma once

#include <cstdint>

namespace Game {

// The part of the hero that the run controller and the controls share with it: the throw that
// the space bar or the attack button arms (the hero shows it as its aiming pose), and the
// numbers that the score counts. The hero carries it; the scene builder hands it to the run
// controller.
struct HeroState {
    bool readyAttack = false;
    int32_t gemNum = 0;
    int32_t floor = 1;
    int32_t enemyNum = 0;
};

}  // namespace Game

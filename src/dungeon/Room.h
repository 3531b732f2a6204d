#pragma once

#include <cstdint>

namespace Game {

// A rectangle the layout generator laid: the start room, a room, or a corridor's far end.
struct Room {
    Room(int32_t x_, int32_t y_, int32_t w_, int32_t h_, int32_t numberBranch_)
        : x(x_), y(y_), w(w_), h(h_), numberBranch(numberBranch_) {}
    int32_t x, y, w, h;
    int32_t numberBranch;
};

}  // namespace Game

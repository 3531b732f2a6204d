#include "scene/art/Art.h"

namespace Game::art {

// A warm dungeon at night: slate floors that fall off into darkness, gold that always pops,
// and a dark ink outline so every sprite stays readable on any tile.
const std::vector<PaletteEntry>& Palette() {
    static const std::vector<PaletteEntry> palette{
        // Ink and darkness.
        {'k', {22, 18, 28, 255}},  // outline
        {'K', {12, 10, 16, 255}},  // never seen
        {'z', {23, 22, 32, 255}},  // glimpsed texture
        // Floor slate, lit and remembered.
        {'d', {40, 38, 54, 255}},   // grout
        {'f', {58, 56, 78, 255}},   // lit floor, first tone
        {'F', {70, 68, 94, 255}},   // lit floor, second tone
        {'h', {84, 82, 110, 255}},  // lit edge highlight
        {'m', {34, 33, 46, 255}},   // remembered floor
        {'M', {27, 26, 37, 255}},   // remembered grout
        // Walls: the top of the rock, and the brick face below it.
        {'p', {64, 58, 76, 255}},     // wall top
        {'q', {50, 45, 61, 255}},     // wall top texture
        {'G', {124, 114, 128, 255}},  // the face's upper edge
        {'g', {88, 80, 94, 255}},     // brick
        {'j', {46, 42, 54, 255}},     // mortar
        // Greys; light ones are what the game's tints colour.
        {'w', {250, 246, 236, 255}},
        {'l', {206, 202, 200, 255}},
        {'e', {150, 146, 150, 255}},
        {'n', {94, 90, 102, 255}},
        // Gold.
        {'Y', {255, 234, 140, 255}},
        {'y', {248, 196, 56, 255}},
        {'o', {196, 128, 32, 255}},
        {'t', {255, 140, 40, 255}},  // flame
        // Wood and skin.
        {'b', {128, 78, 40, 255}},
        {'B', {78, 46, 28, 255}},
        {'c', {242, 192, 146, 255}},
        {'C', {204, 142, 102, 255}},
        // Accents.
        {'r', {214, 62, 56, 255}},
        {'R', {138, 34, 42, 255}},
        {'u', {66, 116, 206, 255}},
        {'U', {40, 64, 128, 255}},
        {'a', {140, 204, 242, 255}},
    };
    return palette;
}

}  // namespace Game::art

#include "scene/art/Art.h"

namespace Game::art {

// Short chiptune effects. Pitches sit on the notes of the music's key where they are tonal,
// so that the effects never clash with the loop under them; the busy ones (steps, speech
// blips) are quiet and short, the rare ones (a purchase, the next floor) ring longer.
const std::vector<Sound>& Sounds() {
    using enum Wave;
    // clang-format off
    static const std::vector<Sound> sounds{
        // Each sound: its event path, wave and pitch sweep (Hz), then its envelope (attack,
        // decay, sustain level, release, whole length in seconds), noise mix and volume.
        // Menus and the run.
        {"event:/uiStart",       Square,   523,  1047,
         0.005,  0.25,   0.3,    0.15,   0.45,   0,      0.45},
        {"event:/uiSel",         Square,   660,  990,
         0.002,  0.05,   0,      0.02,   0.08,   0,      0.35},
        {"event:/nextLevel",     Triangle, 784,  262,
         0.01,   0.3,    0.4,    0.2,    0.6,    0,      0.5},
        // The hero.
        {"event:/move",          Triangle, 220,  180,
         0.002,  0.03,   0,      0.015,  0.05,   0.15,   0.25},
        {"event:/coinFull",      Saw,      110,  98,
         0.005,  0.05,   0.6,    0.05,   0.18,   0,      0.35},
        {"event:/playerhurt",    Square,   440,  147,
         0.002,  0.15,   0.2,    0.08,   0.25,   0.2,    0.5},
        {"event:/playerDead",    Triangle, 392,  65,
         0.01,   0.3,    0.5,    0.4,    0.9,    0.1,    0.55},
        {"event:/playerYeah",    Square,   659,  1319,
         0.005,  0.1,    0.4,    0.06,   0.2,    0,      0.35},
        {"event:/playerAtk",     Square,   880,  440,
         0.002,  0.06,   0,      0.03,   0.1,    0.35,   0.35},
        // Coins, items and shops.
        {"event:/coin",          Square,   1319, 1760,
         0.002,  0.08,   0.2,    0.03,   0.12,   0,      0.4},
        {"event:/shopDead",      Square,   523,  1568,
         0.005,  0.2,    0.4,    0.2,    0.5,    0,      0.45},
        {"event:/shopHurt",      Triangle, 1175, 1047,
         0.002,  0.07,   0,      0.03,   0.11,   0.05,   0.4},
        {"event:/dropCoin",      Square,   784,  523,
         0.002,  0.1,    0,      0.04,   0.15,   0.1,    0.35},
        {"event:/coinDing",      Sine,     1568, 1568,
         0.002,  0.38,   0,      0.1,    0.5,    0,      0.35},
        // Enemies.
        {"event:/enemyAtk",      Sine,     120,  50,
         0.003,  0.15,   0.2,    0.06,   0.22,   0.45,   0.6},
        {"event:/enemyEatCoin",  Triangle, 392,  196,
         0.003,  0.08,   0,      0.03,   0.12,   0.1,    0.4},
        {"event:/enemyhurt",     Square,   330,  220,
         0.002,  0.07,   0,      0.03,   0.11,   0.3,    0.45},
        {"event:/breakShield",   Saw,      1500, 400,
         0.002,  0.2,    0.1,    0.08,   0.3,    0.7,    0.45},
        {"event:/enemyDead",     Square,   600,  80,
         0.002,  0.24,   0.1,    0.1,    0.35,   0.6,    0.5},
        // The hero's speech, one blip every second letter.
        {"event:/talk",          Square,   600,  620,
         0.002,  0.025,  0,      0.01,   0.04,   0,      0.18},
    };
    // clang-format on
    return sounds;
}

}  // namespace Game::art

#include "scene/art/Art.h"

namespace Game::art {
namespace {

// MIDI note numbers of the notes the tunes use, in A minor with the raised seventh of its
// dominant (G sharp) for the pull back home.
// clang-format off
enum Note : int {
    _ = 0,  // rest
    D2 = 38, E2 = 40, F2 = 41, G2 = 43, A2 = 45, B2 = 47,
    C3 = 48, D3 = 50, E3 = 52, F3 = 53, G3 = 55, A3 = 57,
    G4 = 67, Gs4 = 68, A4 = 69, B4 = 71,
    C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81,
};
// clang-format on

constexpr int kTick = 90;  // a high, short noise: the hat of the drum line

// Eight bars of eighths, i - VI - iv - V and then i - VI - VII - V: the lead walks
// up the chord and steps down, the bass rocks root - fifth - octave under it, a soft hat
// keeps the off-beats.
Tune DungeonLoop() {
    // clang-format off
    return {"event:/bgm", 0.25f, {
        {Wave::Square, 0.22f, {
            A4, _, C5, _, E5, _, D5, C5,     A4, _, C5, _, F5, _, E5, D5,
            D5, _, F5, _, A5, _, G5, F5,     E5, _, B4, _, Gs4, _, B4, _,
            A4, _, C5, E5, A5, _, G5, E5,    F5, _, E5, D5, C5, _, D5, E5,
            D5, _, B4, _, G4, _, B4, D5,     E5, _, D5, _, B4, _, Gs4, _}},
        {Wave::Triangle, 0.3f, {
            A2, _, E3, _, A3, _, E3, _,      F2, _, C3, _, F3, _, C3, _,
            D2, _, A2, _, D3, _, A2, _,      E2, _, B2, _, E3, _, B2, _,
            A2, _, E3, _, A3, _, E3, _,      F2, _, C3, _, F3, _, C3, _,
            G2, _, D3, _, G3, _, D3, _,      E2, _, B2, _, E3, _, B2, _}},
        {Wave::Noise, 0.04f, {
            _, _, kTick, _, _, _, kTick, _,  _, _, kTick, _, _, _, kTick, _,
            _, _, kTick, _, _, _, kTick, _,  _, _, kTick, _, _, _, kTick, _,
            _, _, kTick, _, _, _, kTick, _,  _, _, kTick, _, _, _, kTick, _,
            _, _, kTick, _, _, _, kTick, _,  _, _, kTick, _, _, _, kTick, _}},
    }};
    // clang-format on
}

// The run is over: a slow line sinking from the fifth to the root, bare bass under it.
Tune GameOverLoop() {
    // clang-format off
    return {"event:/gameOver", 0.35f, {
        {Wave::Square, 0.2f, {
            E5, _, D5, _,   C5, _, B4, _,   A4, _, Gs4, _,  A4, _, _, _}},
        {Wave::Triangle, 0.3f, {
            A2, _, _, _,    F2, _, _, _,    E2, _, _, _,    A2, _, _, _}},
    }};
    // clang-format on
}

}  // namespace

const std::vector<Tune>& Tunes() {
    static const std::vector<Tune> tunes{DungeonLoop(), GameOverLoop()};
    return tunes;
}

}  // namespace Game::art

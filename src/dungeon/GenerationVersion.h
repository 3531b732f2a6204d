#pragma once

namespace Game {

// Bumped with every intended change to how floors are laid out or populated, so that a kept
// floor, a seed catalog or a recorded run from another generation is known for what it is.
inline constexpr int kGenerationVersion = 1;

}  // namespace Game

#pragma once

#include <cstdint>

namespace engine {
class Scene;
}

namespace Game {

struct SceneRefs;

// A short digest of everything a run's further course can depend on: the run controller's
// flags and allowances, the keyboard's repeat, the hero's numbers, every object standing on the
// grid, how much of each tile the hero has seen, and where both gameplay random streams stand.
// Two plays whose digests agree frame by frame played alike; the first frame where they part
// is where one of them went another way.
uint32_t StateDigest(const SceneRefs& refs, engine::Scene& scene);

}  // namespace Game

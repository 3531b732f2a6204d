#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Game {
struct SceneRefs;
}

namespace cli {

// The grid as text, one line per row j: '#' rock, '.' floor, 'c' coin, 'S' shop, '>' staircase,
// 'e' enemy, 'i' item, and 'H' on the hero's cell when withHero.
std::vector<std::string> AsciiMap(const Game::SceneRefs& refs, bool withHero);

// The whole observable state of a run as one JSON object.
nlohmann::ordered_json DumpState(const Game::SceneRefs& refs, uint64_t seed,
                                 const std::vector<std::string>& log);

// Empty when the grid and the object table agree on every cell: every occupied cell holds
// exactly its object, no object stands on a cell of another content, and every living enemy is
// the object of its own cell.
std::string GridProblems(const Game::SceneRefs& refs);

}  // namespace cli

#pragma once

#include <cstdint>
#include <vector>

#include "actors/DungeonObjBase.h"
#include "actors/Player.h"
#include "core/Config.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "support/TestWorld.h"

namespace dungeon_test {

using Game::Config;
using RT = Config::RoomType;
using Dir = Config::Dir;

// Stands in for a shop or an enemy and remembers every hit it took, with its distance.
class AttackSpy : public Game::DungeonObjBase {
public:
    std::vector<int> hits;
    void Attack(int dis) override { hits.push_back(dis); }
};

// Puts a spy in a cell, as the map would enter the object of that content.
inline AttackSpy& PlaceSpy(testing_support::TestWorld& w, int i, int j, RT content) {
    auto& spy =
        w.scene.CreateNode("spy", Game::MapControler::GetObjectRoot()).AddComponent<AttackSpy>();
    spy.I = i;
    spy.J = j;
    w.Map().SetMapData(i, j, content);
    w.Map().SetObjectMap(i, j, &spy);
    return spy;
}

inline int CountCells(const Game::MapControler& map, RT content) {
    int n = 0;
    for (int i = 0; i < map.MAX_I; ++i)
        for (int j = 0; j < map.MAX_J; ++j) n += map.GetRoomType(i, j) == content;
    return n;
}

// Generates floor `floor` of a run from the given seed, as the staircase would lead there,
// and lets the previous floor go.
inline void BuildFloor(testing_support::TestWorld& w, uint64_t seed, int floor) {
    w.Map().random = engine::Rng(seed);
    w.scene.Random() = engine::Rng(seed, 0x5bd1e995ULL);
    if (floor == 1) {
        w.Map().FirstLevel();
    } else {
        w.Hero().floor = floor - 1;
        w.Map().NextLevel();
    }
    w.Frame();
}

}  // namespace dungeon_test

#include <benchmark/benchmark.h>

#include <filesystem>

#include "actors/Player.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"
#include "scene/HeadlessGame.h"

namespace {

constexpr float kDt = 1.0f / 120.0f;

// The whole game scene, headless and seeded, as the tests build it.
struct BenchWorld {
    Game::HeadlessGame game{Options()};
    engine::Scene& scene = game.GetScene();
    const Game::SceneRefs& refs = game.Refs();

    static Game::HeadlessGame::Options Options() {
        engine::Log::SetStderr(false);  // generation logs every cell clipped at the border
        Game::HeadlessGame::Options o;
        o.seed = 7;
        o.dataFolder = std::filesystem::temp_directory_path().string();
        return o;
    }
    BenchWorld() { scene.Tick(kDt); }

    // Lets the previous floor go and empties the tables, as the floor operations do first.
    void ClearForNewFloor(int floor) {
        Game::MapControler& map = *refs.map;
        map.ClearFloor();
        scene.Tick(kDt);
        map.roomList.clear();
        map.groundList.clear();
        map.objMap.clear();
        map.groundMap.clear();
        map.coinCount = 0;
        refs.hero->floor = floor;
    }
};

void BM_InitMap(benchmark::State& state) {
    BenchWorld world;
    const int floor = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        world.ClearForNewFloor(floor);
        state.ResumeTiming();
        world.refs.map->InitMap();
    }
}
BENCHMARK(BM_InitMap)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_GenerateDis(benchmark::State& state) {
    BenchWorld world;
    world.ClearForNewFloor(5);
    world.refs.map->InitMap();
    world.scene.Tick(kDt);
    for (auto _ : state) {
        world.refs.map->GenerateDis();
        benchmark::DoNotOptimize(world.refs.map->MAPDistance.data());
    }
}
BENCHMARK(BM_GenerateDis)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGame.h"

namespace {

// A playable game whose floor is let go before each new one is built.
struct BenchWorld {
    std::unique_ptr<Game::HeadlessGame> game = bench::PlayableGame(7);
    engine::Scene& scene = game->GetScene();
    const Game::SceneRefs& refs = game->Refs();

    // Lets the previous floor go and empties the tables, as the floor operations do first.
    void ClearForNewFloor(int floor) {
        refs.map->LeaveFloor();
        scene.Tick(bench::kDt);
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
BENCHMARK(BM_InitMap)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_GenerateDis(benchmark::State& state) {
    BenchWorld world;
    world.ClearForNewFloor(5);
    world.refs.map->InitMap();
    world.scene.Tick(bench::kDt);
    for (auto _ : state) {
        world.refs.map->GenerateDis();
        benchmark::DoNotOptimize(world.refs.map->MAPDistance.data());
    }
}
BENCHMARK(BM_GenerateDis)->Unit(benchmark::kMicrosecond);

}  // namespace

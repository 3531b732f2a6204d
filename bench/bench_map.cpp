#include <benchmark/benchmark.h>

#include <filesystem>

#include "actors/Player.h"
#include "core/Services.h"
#include "dungeon/MapControler.h"
#include "platform/ads/HouseAds.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/backend/BackendClient.h"
#include "platform/clock/FixedClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/gameservice/GameService.h"
#include "platform/storage/DiskFileStore.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/SceneBuilder.h"

namespace {

constexpr float kDt = 1.0f / 120.0f;

// The whole game scene, headless and seeded, as the tests build it.
struct BenchWorld {
    platform::MemoryPreferences prefs;
    platform::DiskFileStore files;
    platform::FixedClock clock{platform::DateTime(638'000'000'000'000'000LL)};
    platform::HeadlessAudio audio{[this] { return scene.GetTime().time; }};
    platform::NoBackend backend;
    platform::NoGameService gameService;
    platform::HouseAds ads;
    Game::Services services{prefs, files, clock, audio, backend, gameService, ads, {}};
    // Last, so that it goes first and its objects still find the services on the way out.
    engine::Scene scene;
    Game::SceneRefs refs;

    BenchWorld() {
        engine::Log::SetStderr(false);  // generation logs every cell clipped at the border
        services.settings.seed = 7;
        services.settings.dataFolder = std::filesystem::temp_directory_path().string();
        refs = Game::BuildScene(scene, services);
        scene.Tick(kDt);
    }
    ~BenchWorld() { engine::Log::SetStderr(true); }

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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "BenchGame.h"
#include "dungeon/Ground.h"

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

// The yardstick: the distance field's procedure written out the plain way, on the grid as it
// stands (20 ascending sweeps of the 28 × 28 window around the hero, 99 beyond the grid).
std::vector<int32_t> PlainField(const Game::MapControler& map, int px, int py) {
    constexpr int n = 64;
    std::vector<int32_t> d(n * n);
    for (int k = 0; k < n * n; ++k) {
        const auto rt = static_cast<Game::Config::RoomType>(map.MAP[static_cast<size_t>(k)]);
        d[static_cast<size_t>(k)] =
            rt == Game::Config::RoomType::Ground || rt == Game::Config::RoomType::Coin ? 99 : 99999;
    }
    const auto at = [&](int i, int j) -> int32_t& { return d[static_cast<size_t>(i * n + j)]; };
    const auto value = [&](int i, int j) {
        return i < 0 || j < 0 || i >= n || j >= n ? 99 : at(i, j);
    };
    at(px, py) = 0;
    for (int sweep = 0; sweep < 20; ++sweep) {
        for (int i = px - 14; i <= px + 13; ++i) {
            for (int j = py - 14; j <= py + 13; ++j) {
                if (i < 0 || j < 0 || i >= n || j >= n || at(i, j) == 99999) continue;
                const int32_t m =
                    std::min({value(i - 1, j), value(i + 1, j), value(i, j - 1), value(i, j + 1)}) +
                    1;
                if (m < at(i, j)) at(i, j) = m;
            }
        }
    }
    return d;
}

// A floor of 40 with the hero placed on every tile in turn: the map's field must equal the
// yardstick's cell by cell for each.
struct FieldWorld : BenchWorld {
    std::vector<std::pair<int, int>> heroCells;
    FieldWorld() {
        ClearForNewFloor(40);
        refs.map->InitMap();
        scene.Tick(bench::kDt);
        for (const Game::Ground* tile : refs.map->groundList)
            heroCells.emplace_back(tile->I, tile->J);
    }
    void PlaceHero(size_t k) {
        std::tie(refs.hero->cur_x, refs.hero->cur_y) = heroCells[k % heroCells.size()];
    }
    bool FieldsAgree() {
        for (size_t k = 0; k < heroCells.size(); ++k) {
            PlaceHero(k);
            refs.map->GenerateDis();
            if (refs.map->MAPDistance != PlainField(*refs.map, refs.hero->cur_x, refs.hero->cur_y))
                return false;
        }
        return true;
    }
};

void BM_GenerateDis(benchmark::State& state) {
    FieldWorld world;
    if (!world.FieldsAgree()) {
        state.SkipWithError("the map's distance field differs from the yardstick's");
        return;
    }
    size_t k = 0;
    for (auto _ : state) {
        world.PlaceHero(k++);
        world.refs.map->GenerateDis();
        benchmark::DoNotOptimize(world.refs.map->MAPDistance.data());
    }
}
BENCHMARK(BM_GenerateDis)->Unit(benchmark::kMicrosecond);

void BM_GenerateDisYardstick(benchmark::State& state) {
    FieldWorld world;
    size_t k = 0;
    for (auto _ : state) {
        world.PlaceHero(k++);
        benchmark::DoNotOptimize(
            PlainField(*world.refs.map, world.refs.hero->cur_x, world.refs.hero->cur_y).data());
    }
}
BENCHMARK(BM_GenerateDisYardstick)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "persist/SaveData.h"

namespace {

// Saving a full floor: the record from the live objects, its JSON text, the digest and the
// atomic write.
void BM_GenSaveData(benchmark::State& state) {
    auto game = bench::PlayableGame(7, 8);
    for (auto _ : state) Game::SaveData::GenSaveData();
}
BENCHMARK(BM_GenSaveData)->Unit(benchmark::kMicrosecond);

// Restoring it: reading and checking the file, clearing the floor and rebuilding every tile
// and object cell by cell.
void BM_LoadSave(benchmark::State& state) {
    auto game = bench::PlayableGame(7, 8);
    for (auto _ : state) {
        state.PauseTiming();
        Game::SaveData::GenSaveData();
        game->GetScene().Tick(bench::kDt);  // the previous restore's floor goes
        state.ResumeTiming();
        benchmark::DoNotOptimize(game->Refs().map->LoadSave());
    }
}
BENCHMARK(BM_LoadSave)->Unit(benchmark::kMicrosecond);

}  // namespace

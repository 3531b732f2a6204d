#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "dungeon/MapControler.h"

namespace {

// The data folder on the real disk (0) or in a file system in memory (1).
std::filesystem::path Folder(const benchmark::State& state) {
    return state.range(0) == 0 ? bench::DiskFolder() : bench::MemoryFolder();
}

// Saving a full floor: the record from the live objects, its JSON text, the digest and the
// atomic write.
void BM_GenSaveData(benchmark::State& state) {
    auto game = bench::PlayableGame(7, 8, Folder(state));
    for (auto _ : state) game->Refs().game->SaveGame();
}
BENCHMARK(BM_GenSaveData)->ArgName("in_memory")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Restoring it: reading and checking the file, clearing the floor and rebuilding every tile
// and object cell by cell.
void BM_LoadSave(benchmark::State& state) {
    auto game = bench::PlayableGame(7, 8, Folder(state));
    for (auto _ : state) {
        state.PauseTiming();
        game->Refs().game->SaveGame();
        game->GetScene().Tick(bench::kDt);  // the previous restore's floor goes
        state.ResumeTiming();
        if (!game->Refs().map->LoadSave()) {
            state.SkipWithError("the save was not restored");
            break;
        }
    }
}
BENCHMARK(BM_LoadSave)->ArgName("in_memory")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

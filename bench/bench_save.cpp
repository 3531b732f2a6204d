#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "BenchGame.h"
#include "SyncTime.h"
#include "dungeon/MapControler.h"
#include "persist/SaveData.h"
#include "persist/SaveFile.h"

namespace {

// The data folder on the real disk (0) or in a file system in memory (1), where syncing a file
// costs next to nothing. The preferences, which keep the save's digest, live in the folder too.
std::filesystem::path Folder(const benchmark::State& state) {
    return state.range(0) == 0 ? bench::DiskFolder() : bench::MemoryFolder();
}

// The CPU time of the timed calls, told apart: how much went into syncing files, which is the
// kernel's and the disk's, and how much is left to the game; of that, how much the program spent
// in its own code, and so how much the kernel spent creating, replacing and reading the files.
class CpuShare {
public:
    void Start() {
        user_ -= bench::ThreadUserNs();
        cpu_ -= bench::ThreadCpuNs();
        const bench::Syncs now = bench::SyncsSoFar();
        syncs_ -= now.calls;
        syncNs_ -= now.cpuNs;
    }
    void Stop() {
        cpu_ += bench::ThreadCpuNs();
        user_ += bench::ThreadUserNs();
        const bench::Syncs now = bench::SyncsSoFar();
        syncs_ += now.calls;
        syncNs_ += now.cpuNs;
    }
    // Per iteration: the syncs, the CPU time outside them and inside them, and the part of the
    // time outside them spent in the program itself, in microseconds.
    void Report(benchmark::State& state) const {
        const auto perIteration = benchmark::Counter::kAvgIterations;
        state.counters["syncs"] = benchmark::Counter(static_cast<double>(syncs_), perIteration);
        state.counters["cpu_outside_sync_us"] =
            benchmark::Counter(static_cast<double>(cpu_ - syncNs_) / 1e3, perIteration);
        state.counters["cpu_in_sync_us"] =
            benchmark::Counter(static_cast<double>(syncNs_) / 1e3, perIteration);
        state.counters["cpu_user_us"] =
            benchmark::Counter(static_cast<double>(user_) / 1e3, perIteration);
    }

private:
    int64_t cpu_ = 0;
    int64_t user_ = 0;
    int64_t syncs_ = 0;
    int64_t syncNs_ = 0;
};

// The save on the disk, when its digest vouches for it.
std::optional<Game::SaveData> KeptSave(Game::HeadlessGame& game) {
    Game::Services& services = game.GetServices();
    const Game::SaveFile saves(services.prefs, services.files, services.settings.dataFolder,
                               services.settings.saveSalt);
    const std::optional<std::string> text = services.files.Read(saves.SaveFilePath());
    if (!text || !saves.CheckSaveData()) return std::nullopt;
    return Game::SaveData::Parse(*text, nullptr);
}

// Saving a full floor after a little play: the record from the live objects, its JSON text,
// the digest, the atomic write of the file and of the preferences that keep its digest.
void BM_GenSaveData(benchmark::State& state) {
    auto game = bench::PlayableGame(7, 8, Folder(state), /*prefsOnDisk=*/true);
    Game::Player& hero = *game->Refs().hero;
    CpuShare cpu;
    cpu.Start();
    for (auto _ : state) {
        hero.gemNum ^= 1;  // a gem picked up or spent since the last save: each save is new
        if (game->Refs().game->SaveGame() != Game::SaveOutcome::Saved) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    cpu.Stop();
    if (const auto kept = KeptSave(*game); !kept || kept->gemNum != hero.gemNum)
        state.SkipWithError("the last save was not kept");
    cpu.Report(state);
}
BENCHMARK(BM_GenSaveData)->ArgName("in_memory")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Saving the run again as it is (saved, then saved and quit): the pair on the disk is read back
// and found to be this save already.
void BM_SaveSameRunAgain(benchmark::State& state) {
    auto game = bench::PlayableGame(7, 8, Folder(state), /*prefsOnDisk=*/true);
    game->Refs().game->SaveGame();
    CpuShare cpu;
    cpu.Start();
    for (auto _ : state) game->Refs().game->SaveGame();
    cpu.Stop();
    if (!KeptSave(*game)) state.SkipWithError("the save was not kept");
    cpu.Report(state);
}
BENCHMARK(BM_SaveSameRunAgain)->ArgName("in_memory")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Restoring it: reading and checking the file, consuming it (the file deleted, its digest
// cleared), clearing the floor and rebuilding every tile and object cell by cell.
void BM_LoadSave(benchmark::State& state) {
    auto game = bench::PlayableGame(7, 8, Folder(state), /*prefsOnDisk=*/true);
    CpuShare cpu;
    for (auto _ : state) {
        state.PauseTiming();
        game->Refs().game->SaveGame();
        game->GetScene().Tick(bench::kDt);  // the previous restore's floor goes
        state.ResumeTiming();
        cpu.Start();
        const bool restored = game->Refs().map->LoadSave().has_value();
        cpu.Stop();
        if (!restored) {
            state.SkipWithError("the save was not restored");
            break;
        }
    }
    cpu.Report(state);
}
BENCHMARK(BM_LoadSave)->ArgName("in_memory")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

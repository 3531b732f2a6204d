#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/GameMain.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Log.h"
#include "scene/HeadlessGame.h"

namespace {

// A headless game on a fresh first floor, ready to play.
std::unique_ptr<Game::HeadlessGame> PlayableGame(uint64_t seed) {
    engine::Log::SetStderr(false);
    auto folder = std::filesystem::temp_directory_path() / "dungeon-bench";
    std::filesystem::create_directories(folder);
    Game::HeadlessGame::Options o;
    o.seed = seed;
    o.dataFolder = folder.string();
    auto game = std::make_unique<Game::HeadlessGame>(o);
    engine::Scene& scene = game->GetScene();
    scene.Tick(1.0f / 120);
    scene.GetInput().Click(*scene.FindByName("StartButton"));
    for (int n = 0; n < 1200 && (n < 2 || game->Refs().game->onLoad ||
                                 game->Refs().game->loading->ActiveSelf());
         ++n)
        scene.Tick(1.0f / 120);
    return game;
}

// The idle frame of the whole scene on a floor: every tile, object and UI element present.
void BM_SceneIdleFrame(benchmark::State& state) {
    auto game = PlayableGame(7);
    for (auto _ : state) game->GetScene().Tick(1.0f / 120);
}
BENCHMARK(BM_SceneIdleFrame);

// One direction press resolved: the hero's step, the map's turn, every enemy, every tile,
// coin, shop and the staircase reacting. The hero walks back and forth.
void BM_DirectionPress(benchmark::State& state) {
    auto game = PlayableGame(7);
    auto& bus = Game::NotificationCenter::Get();
    bool right = true;
    for (auto _ : state) {
        bus.PostDispatchEvent(Game::ENotificationMsgType::EMoveKeyDown,
                              std::make_shared<Game::EventArgsDir>(right ? Game::Config::Dir::R
                                                                         : Game::Config::Dir::L));
        right = !right;
        state.PauseTiming();
        game->GetScene().Tick(1.0f / 120);  // let the frame's routines and destructions settle
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DirectionPress);

}  // namespace

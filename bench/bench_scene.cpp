#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGame.h"
#include "core/NotificationCenter.h"

namespace {

using bench::kDt;
using bench::PlayableGame;

// The idle frame of the whole scene on a floor: every tile, object and UI element present.
void BM_SceneIdleFrame(benchmark::State& state) {
    auto game = PlayableGame(7);
    for (auto _ : state) game->GetScene().Tick(kDt);
}
BENCHMARK(BM_SceneIdleFrame);

// One direction press resolved: the hero's step, the map's turn, every enemy, every tile,
// coin, shop and the staircase reacting. The hero walks back and forth; its purse is made
// bottomless so the enemies cannot end the run while the benchmark plays.
void DirectionPresses(benchmark::State& state, int floor) {
    auto game = PlayableGame(7, floor);
    game->Refs().hero->hpMax = game->Refs().hero->hp = 1 << 20;
    auto& bus = Game::NotificationCenter::Get();
    bool right = true;
    for (auto _ : state) {
        bus.PostDispatchEvent(Game::ENotificationMsgType::EMoveKeyDown,
                              std::make_shared<Game::EventArgsDir>(right ? Game::Config::Dir::R
                                                                         : Game::Config::Dir::L));
        right = !right;
        state.PauseTiming();
        game->GetScene().Tick(kDt);  // let the frame's routines and destructions settle
        state.ResumeTiming();
    }
}

void BM_DirectionPress(benchmark::State& state) {
    DirectionPresses(state, 1);
}
BENCHMARK(BM_DirectionPress);

// The same on floor 30: thirty enemies and a snake of ten take their turns.
void BM_DirectionPressCrowded(benchmark::State& state) {
    DirectionPresses(state, 30);
}
BENCHMARK(BM_DirectionPressCrowded);

}  // namespace

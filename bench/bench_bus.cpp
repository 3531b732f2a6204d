#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/NotificationCenter.h"

namespace {

struct Counter {
    int64_t calls = 0;
    void MoveKeyDown(Game::Notification& n) {
        calls += static_cast<int64_t>(n.Arg<Game::EventArgsDir>().dir);
    }
};

// One step's move post as a full floor sees it: the hero, the coins, the shops and every ground
// tile listen to the same key.
void BM_PostToListeners(benchmark::State& state) {
    auto& bus = Game::NotificationCenter::Get();
    bus.Clear();
    std::vector<Counter> listeners(static_cast<size_t>(state.range(0)));
    for (auto& l : listeners)
        bus.AddEventListener(Game::ENotificationMsgType::EMoveKeyDown,
                             Game::NotificationDelegate::Bind(&l, &Counter::MoveKeyDown));
    for (auto _ : state) {
        bus.PostDispatchEvent(Game::ENotificationMsgType::EMoveKeyDown,
                              std::make_shared<Game::EventArgsDir>(Game::Config::Dir::R));
    }
    benchmark::DoNotOptimize(listeners.front().calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    bus.Clear();
}
BENCHMARK(BM_PostToListeners)->Arg(1000);

}  // namespace

#include <benchmark/benchmark.h>

#include "platform/engine/Scene.h"

namespace {

struct Idle : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Waiter : engine::Component {
    engine::Routine Wait() { co_await engine::WaitSeconds{1e9f}; }
};

// One idle frame of a scene of 2,000 nodes with a component each and 500 routines waiting.
void BM_IdleFrame(benchmark::State& state) {
    engine::Scene scene;
    for (int i = 0; i < 2000; ++i) {
        auto& n = scene.CreateNode("n");
        n.AddComponent<Idle>();
        if (i < 500) {
            auto& w = n.AddComponent<Waiter>();
            w.StartRoutine(w.Wait());
        }
    }
    scene.Tick(1.0f / 120);
    for (auto _ : state) scene.Tick(1.0f / 120);
}
BENCHMARK(BM_IdleFrame);

}  // namespace

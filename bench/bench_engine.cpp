#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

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

// The frames after a step on a crowded floor: every enemy slides one cell in 0.3 s while four
// coins keep falling and bouncing on the hidden start screen. Each iteration is one step's
// 42 frames; it fails when a slide has not arrived.
void BM_SlideFrames(benchmark::State& state) {
    constexpr int kEnemies = 43;
    constexpr int kFramesAfterStep = 42;
    engine::Scene scene;
    auto& tweens = scene.GetSystem<tween::Tweens>();
    auto& floor = scene.CreateNode("map");
    std::vector<engine::Node*> enemies;
    for (int i = 0; i < kEnemies; ++i) {
        auto& enemy = scene.CreateNode("enemy", &floor);
        enemy.SetLocalPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
        enemies.push_back(&enemy);
    }
    auto& coins = scene.CreateNode("coins");
    for (int i = 0; i < 4; ++i) {
        auto& coin = scene.CreateNode("coin", &coins);
        tweens.MoveLocalY(coin, -600, 1.5f)
            .SetEase(tween::Ease::OutBounce)
            .SetDelay(0.5f * static_cast<float>(i))
            .SetLoops(-1)
            .OnStepComplete([&coin] {
                coin.SetLocalPosition({0, 600, 0});
            });
    }
    float x = 0;
    for (auto _ : state) {
        x += 1;
        for (engine::Node* enemy : enemies) {
            engine::Vec3 to = enemy->LocalPosition();
            to.x = x;
            tweens.MoveLocal(*enemy, to, 0.3f).SetEase(tween::Ease::Linear);
        }
        for (int f = 0; f < kFramesAfterStep; ++f) scene.Tick(1.0f / 120);
        if (enemies.back()->LocalPosition().x != x) {
            state.SkipWithError("a slide did not arrive");
            break;
        }
    }
}
BENCHMARK(BM_SlideFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

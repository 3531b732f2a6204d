#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "AllocationCount.h"
#include "BenchGame.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Random.h"

namespace {

using bench::kDt;
using Clock = std::chrono::steady_clock;
using Dir = Game::Config::Dir;

// The idle frame of the whole scene on a floor: every tile, object and UI element present.
void BM_SceneIdleFrame(benchmark::State& state) {
    auto game = bench::PlayableGame(7, static_cast<int>(state.range(0)));
    for (auto _ : state) game->GetScene().Tick(kDt);
}
BENCHMARK(BM_SceneIdleFrame)->Arg(1)->Arg(40);

// A player walking the floor: every press goes to a cell the hero can enter, so every press is
// a whole step (the hero's move, the distance field, every enemy's turn, every tile, coin and
// shop reacting). It keeps its heading while it can, turns where it must and never steps onto
// the staircase; an enemy in the way takes a coin first. The floor is built anew every
// `kPressesPerFloor` presses, so the timed spawns do not fill it up as the benchmark runs on.
class Walk {
public:
    static constexpr int kPressesPerFloor = 100;
    static constexpr int kFramesAfterPress = 42;  // 0.35 s at 120 frames a second

    explicit Walk(int floor) : floor_(floor), game_(bench::PlayableGame(7, floor)) { Refill(); }

    const Game::Player& Hero() const { return *game_->Refs().hero; }

    // The next direction whose cell the hero can walk into, clearing an enemy out of the way
    // with thrown coins (untimed) when the hero is hemmed in; none when that does not help.
    std::optional<Dir> NextDirection() {
        if (++presses_ % kPressesPerFloor == 0) {
            bench::GoToFloor(*game_, floor_);
            Refill();
        }
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (auto dir = Choose()) return dir;
            ThrowAtNeighbour();
        }
        return std::nullopt;
    }

    void Press(Dir dir) {
        Game::NotificationCenter::Get().PostDispatchEvent(Game::ENotificationMsgType::EMoveKeyDown,
                                                          Game::EventArgsDir::Of(dir));
    }
    // Kept out of line so that a profile tells the timed frames from the untimed ones.
    [[gnu::noinline]] void FramesAfterPress() {
        for (int n = 0; n < kFramesAfterPress; ++n) game_->GetScene().Tick(kDt);
    }
    // The purse is kept full so the enemies cannot end the run while the benchmark plays.
    void Refill() {
        Game::Player& hero = *game_->Refs().hero;
        hero.hpMax = hero.hp = 1000;
    }

private:
    static constexpr std::array<Dir, 4> kDirs{Dir::L, Dir::R, Dir::U, Dir::D};
    static std::pair<int, int> Target(const Game::Player& hero, Dir dir) {
        switch (dir) {
            case Dir::L:
                return {hero.cur_x - 1, hero.cur_y};
            case Dir::R:
                return {hero.cur_x + 1, hero.cur_y};
            case Dir::U:
                return {hero.cur_x, hero.cur_y - 1};
            default:
                return {hero.cur_x, hero.cur_y + 1};
        }
    }
    bool Walkable(Dir dir) const {
        const auto [i, j] = Target(Hero(), dir);
        const Game::MapControler& map = *game_->Refs().map;
        return map.InGrid(i, j) && map.CanWalk(i, j) && !map.IsStair(i, j);
    }
    std::optional<Dir> Choose() {
        if (Walkable(heading_) && rng_.Next(8) != 0) return heading_;
        const int first = rng_.Next(4);
        for (int k = 0; k < 4; ++k) {
            const Dir dir = kDirs[static_cast<size_t>((first + k) % 4)];
            if (Walkable(dir)) return heading_ = dir;
        }
        return std::nullopt;
    }
    void ThrowAtNeighbour() {
        const Game::MapControler& map = *game_->Refs().map;
        for (Dir dir : kDirs) {
            const auto [i, j] = Target(Hero(), dir);
            if (!map.InGrid(i, j) || map.GetRoomType(i, j) != Game::Config::RoomType::Enemy)
                continue;
            Game::NotificationCenter::Get().PostDispatchEvent(
                Game::ENotificationMsgType::EAttackKeyDown, Game::EventArgsDir::Of(dir));
            FramesAfterPress();
            Refill();
            return;
        }
    }

    int floor_;
    std::unique_ptr<Game::HeadlessGame> game_;
    engine::Rng rng_{11};
    Dir heading_ = Dir::R;
    int presses_ = 0;
};

enum class Timed { Press, Frames };

// Times either the press or the frames that follow it until the next press; both report the
// heap allocations of each per press. Fails when a press is refused: a refused press is no step.
void Steps(benchmark::State& state, Timed timed) {
    Walk walk(static_cast<int>(state.range(0)));
    int64_t pressAllocations = 0, frameAllocations = 0;
    for (auto _ : state) {
        const std::optional<Dir> dir = walk.NextDirection();
        if (!dir) {
            state.SkipWithError("the hero is walled in");
            break;
        }
        const std::pair from{walk.Hero().cur_x, walk.Hero().cur_y};
        const int64_t a0 = bench::Allocations();
        const auto t0 = Clock::now();
        walk.Press(*dir);
        const auto t1 = Clock::now();
        const int64_t a1 = bench::Allocations();
        if (std::pair{walk.Hero().cur_x, walk.Hero().cur_y} == from) {
            state.SkipWithError("a press was refused: the hero did not move");
            break;
        }
        walk.FramesAfterPress();
        const auto t2 = Clock::now();
        const int64_t a2 = bench::Allocations();
        walk.Refill();
        pressAllocations += a1 - a0;
        frameAllocations += a2 - a1;
        const auto span = timed == Timed::Press ? t1 - t0 : t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(span).count());
    }
    const auto perPress = benchmark::Counter::kAvgIterations;
    state.counters["press_allocs"] =
        benchmark::Counter(static_cast<double>(pressAllocations), perPress);
    state.counters["frame_allocs"] =
        benchmark::Counter(static_cast<double>(frameAllocations), perPress);
}

// The press alone: the whole step, resolved synchronously on the bus.
void BM_StepPress(benchmark::State& state) {
    Steps(state, Timed::Press);
}
BENCHMARK(BM_StepPress)->Arg(1)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The 0.35 s of frames after a press, all together: relighting, reveals, slides and the rest.
void BM_StepFrames(benchmark::State& state) {
    Steps(state, Timed::Frames);
}
BENCHMARK(BM_StepFrames)->Arg(1)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

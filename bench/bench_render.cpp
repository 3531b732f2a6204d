// One drawn frame of a whole floor: the world through the camera and the HUD, in software
// into an off-screen surface of the phone's size; and the floor left alone, drawn as the
// desktop loop draws it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/GameMain.h"
#include "platform/engine/Log.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/SceneRenderer.h"
#include "scene/HeadlessGame.h"
#include "scene/KeyScript.h"
#include "scene/art/Art.h"

namespace {

class Floor {
public:
    Floor() {
        engine::Log::SetStderr(false);
        std::filesystem::create_directories(folder_);
        Game::HeadlessGame::Options o;
        o.seed = 42;
        o.dataFolder = folder_.string();
        game_ = std::make_unique<Game::HeadlessGame>(o);
        engine::Scene& scene = game_->GetScene();
        scene.Tick(kDt);
        scene.GetInput().Click(*scene.FindByName("StartButton"));
        scene.Tick(kDt);
        for (int n = 0; n < 6000 && Game::KeyScript::InTransition(*game_->Refs().game); ++n)
            scene.Tick(kDt);
        for (int n = 0; n < 120; ++n) scene.Tick(kDt);  // the tiles around the hero light up
    }
    ~Floor() {
        game_.reset();
        std::filesystem::remove_all(folder_);
    }
    engine::Scene& GetScene() { return game_->GetScene(); }
    void Tick(int steps) {
        for (int n = 0; n < steps; ++n) GetScene().Tick(kDt);
    }
    // Plays the keys as the headless tool does, to the last.
    void Play(const std::string& keys) {
        Game::KeyScript script(keys, 42, 6000);
        while (script.Feed(GetScene(), Game::KeyScript::InTransition(*game_->Refs().game))) Tick(1);
    }

private:
    static constexpr float kDt = 1.0f / 120;
    std::filesystem::path folder_ = std::filesystem::temp_directory_path() / "dungeon-bench-render";
    std::unique_ptr<Game::HeadlessGame> game_;
};

// Draws frames of the floor into a software renderer of the benchmark's size; `finish` says
// whether each frame is carried out or only recorded.
void Frames(benchmark::State& state, bool finish) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Floor floor;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        platform::sdl::SceneRenderer drawing(renderer, platform::sdl::FindFont(""),
                                             Game::art::Bank());
        const auto frame = [&](bool carryOut) {
            drawing.BeginFrame();
            drawing.Draw(floor.GetScene(), w, h);
            drawing.FinishFrame(carryOut);
        };
        frame(true);  // textures are made on the first frame
        for (auto _ : state) frame(finish);
        state.counters["sprites"] = drawing.World().DrawnLastFrame();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A whole frame, drawn in software (SDL's blitters do most of the work).
void DrawFrame(benchmark::State& state) {
    Frames(state, true);
}
// What every frame costs before drawing: walking the scene and recording what it shows. A
// frame equal to the one on screen costs only this.
void RecordFrame(benchmark::State& state) {
    Frames(state, false);
}

// The floor left alone, as the desktop loop draws it: a frame every thirtieth of a second,
// most of them the picture on screen already, the others differing where the hero bobbed or
// a speech bubble got a letter more. `kept` 1 draws those over the picture on screen where
// they changed, 0 draws them whole. Only the drawing is timed, not the steps between.
void IdleFloor(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool kept = state.range(2) != 0;
    Floor floor;
    floor.Play("T");       // the first tip closed
    floor.Tick(20 * 120);  // the opening light and the hero's first line are over
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    int64_t frames = 0, drawn = 0, pixels = 0;
    {
        platform::sdl::SceneRenderer drawing(renderer, platform::sdl::FindFont(""),
                                             Game::art::Bank());
        drawing.BeginFrame();
        drawing.Draw(floor.GetScene(), w, h);
        drawing.FinishFrame(true);
        for (auto _ : state) {
            state.PauseTiming();
            floor.Tick(4);
            state.ResumeTiming();
            drawing.BeginFrame();
            drawing.Draw(floor.GetScene(), w, h);
            ++frames;
            if (!drawing.FinishFrame(false, kept)) continue;
            ++drawn;
            if (drawing.Changed().empty()) pixels += int64_t{w} * h;
            for (const SDL_Rect& r : drawing.Changed()) pixels += int64_t{r.w} * r.h;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    // A floor that never changes measures only the comparison.
    if (drawn == 0) state.SkipWithError("no frame of the floor changed: nothing was drawn");
    state.counters["drawn"] = static_cast<double>(drawn) / static_cast<double>(frames);
    state.counters["pixels"] =
        static_cast<double>(pixels) / static_cast<double>(std::max<int64_t>(drawn, 1));
}

BENCHMARK(DrawFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
BENCHMARK(RecordFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

BENCHMARK(IdleFloor)
    ->ArgNames({"w", "h", "kept"})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Iterations(30 * 30)  // half a minute of the floor
    ->Unit(benchmark::kMicrosecond);

}  // namespace

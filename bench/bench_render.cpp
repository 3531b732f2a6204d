// One drawn frame of a whole floor: the world through the camera and the HUD, in software
// into an off-screen surface of the phone's size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>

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

BENCHMARK(DrawFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
BENCHMARK(RecordFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

}  // namespace

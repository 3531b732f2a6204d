#pragma once

#include <filesystem>
#include <memory>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"
#include "scene/HeadlessGame.h"

namespace bench {

constexpr float kDt = 1.0f / 120.0f;

// A headless game started as a player starts it, then taken down to `floor` (which holds as
// many enemies as its number, plus the snake). Ready to play.
inline std::unique_ptr<Game::HeadlessGame> PlayableGame(uint64_t seed, int floor = 1) {
    engine::Log::SetStderr(false);  // generation logs every cell clipped at the border
    auto folder = std::filesystem::temp_directory_path() / "dungeon-bench";
    std::filesystem::create_directories(folder);
    Game::HeadlessGame::Options o;
    o.seed = seed;
    o.dataFolder = folder.string();
    auto game = std::make_unique<Game::HeadlessGame>(o);
    engine::Scene& scene = game->GetScene();
    const Game::SceneRefs& refs = game->Refs();
    scene.Tick(kDt);
    game->PressStart(kDt);
    if (floor > 1) {
        refs.hero->floor = floor - 1;
        refs.map->NextLevel();
        scene.Tick(kDt);
    }
    return game;
}

}  // namespace bench

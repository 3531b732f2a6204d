#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"
#include "scene/HeadlessGame.h"

namespace bench {

constexpr float kDt = 1.0f / 120.0f;

// A data folder of this process's own under `parent`, so that benchmarks running side by side
// never read or delete each other's saves; it goes, with what is in it, when the process ends.
struct OwnFolder {
    std::filesystem::path path;
    explicit OwnFolder(const std::filesystem::path& parent)
        : path(parent / ("dungeon-bench-" + std::to_string(::getpid()))) {}
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Where the benchmarks keep their data folders: the real disk, or a file system in memory.
inline std::filesystem::path DiskFolder() {
    static const OwnFolder folder(std::filesystem::temp_directory_path());
    return folder.path;
}
inline std::filesystem::path MemoryFolder() {
    static const OwnFolder folder("/dev/shm");
    return folder.path;
}

// Takes the game down to `floor` (which holds as many enemies as its number, plus the snake)
// and lets the new floor's first frames go by.
inline void GoToFloor(Game::HeadlessGame& game, int floor) {
    const Game::SceneRefs& refs = game.Refs();
    refs.hero->floor = floor - 1;
    refs.map->NextLevel();
    for (int n = 0; n < 120; ++n) game.GetScene().Tick(kDt);
}

// A headless game started as a player starts it, then taken down to `floor`. Ready to play.
// With `prefsOnDisk` the preferences live in the data folder's file, as the desktop game's do.
inline std::unique_ptr<Game::HeadlessGame> PlayableGame(
    uint64_t seed, int floor = 1, const std::filesystem::path& folder = DiskFolder(),
    bool prefsOnDisk = false) {
    engine::Log::SetStderr(false);  // generation logs every cell clipped at the border
    std::filesystem::create_directories(folder);
    Game::HeadlessGame::Options o;
    o.seed = seed;
    o.dataFolder = folder.string();
    o.persistentPrefs = prefsOnDisk;
    auto game = std::make_unique<Game::HeadlessGame>(o);
    game->GetScene().Tick(kDt);
    game->PressStart(kDt);
    if (floor > 1) GoToFloor(*game, floor);
    return game;
}

}  // namespace bench

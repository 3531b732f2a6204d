#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/Services.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/backend/BackendClient.h"
#include "platform/clock/FixedClock.h"
#include "platform/engine/Scene.h"
#include "platform/gameservice/GameService.h"
#include "scene/HeadlessGame.h"
#include "support/SceneRunner.h"

namespace Game {
class Coin;
class Enemy;
class GameMain;
class Ground;
class Item;
class MapControler;
class Player;
class Shop;
class Staircase;
}  // namespace Game

namespace testing_support {

// The whole game scene, built headlessly with a seed and ticked with a fixed frame time, with
// helpers to lay a floor out of an ASCII map, press keys and read the grid back.
//
// Map characters: '#' rock, '.' floor, 'H' the hero, 'c' coin, 'S' shop (Health, priced for
// the floor), '>' staircase, 'e' enemy (Normal, 1 point), '1'..'9' Normal enemy with that many
// points, 'i' magnet item. Anything outside the map is rock.
class TestWorld {
public:
    struct Options {
        uint64_t seed = 7;
        // Services a test wants to swap (the world owns the defaults).
        platform::BackendClient* backend = nullptr;
        platform::GameService* gameService = nullptr;
        platform::Preferences* prefs = nullptr;
        platform::AdService* ads = nullptr;
        // The back-end's address, application id and key, when the test talks to a real one.
        std::optional<platform::BackendConfig> backendConfig;
        std::filesystem::path dataFolder;  // a fresh temporary folder when empty
        bool recordRuns = false;           // every run leaves its record in the data folder
    };

    TestWorld();
    explicit TestWorld(Options options);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // The pieces.
    Game::GameMain& Game() const;
    Game::Player& Hero() const;
    Game::MapControler& Map() const;
    platform::HeadlessAudio& Audio() { return game_->Audio(); }
    platform::Preferences& Prefs() { return game_->GetServices().prefs; }
    platform::FixedClock& Clock() { return clock_; }
    engine::LogCapture& Log() { return runner_->Log(); }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    Game::Services& GetServices() { return game_->GetServices(); }
    const Game::SceneRefs& Refs() const { return game_->Refs(); }

    // Time.
    void Frame() { runner_->Frame(); }
    void Frames(int n) { runner_->Frames(n); }
    void Seconds(double s) { runner_->Seconds(s); }

    // The run. StartRun presses the start button as a player would and ticks until the run is
    // playable; it fails the test if that never happens.
    void StartRun();
    // Starts a run in a window of the given size and closes the first tip, ready for a floor
    // of the test's own.
    void StartRunInWindow(int width, int height);
    bool Playable() const;
    // Ticks until the game accepts input again (a transition has ended), at most `limit` s.
    bool WaitPlayable(double limit = 10);

    // The floor.
    void LoadFloor(const std::vector<std::string>& rows, int originI = 0, int originJ = 0);
    std::vector<std::string> Ascii(int i0, int j0, int width, int height) const;
    std::vector<std::string> Ascii() const { return Ascii(0, 0, 64, 64); }
    // Empty when the grid and the object table agree on every cell.
    std::string GridProblems() const;

    Game::Enemy* EnemyAt(int i, int j) const;
    Game::Shop* ShopAt(int i, int j) const;
    Game::Coin* CoinAt(int i, int j) const;
    Game::Staircase* StairAt(int i, int j) const;
    Game::Item* ItemAt(int i, int j) const;
    Game::Ground* TileAt(int i, int j) const;

    // Steps, as accepted presses (the input rules are bypassed), each followed by one frame.
    void Step(Game::Config::Dir dir);
    void Throw(Game::Config::Dir dir);
    // Clicks a UI control by its node name; false when there is no such node.
    bool Click(const std::string& nodeName);
    engine::Node* Find(const std::string& nodeName) const;

private:
    std::filesystem::path dataFolder_;
    bool ownsDataFolder_ = false;
    platform::FixedClock clock_;
    std::unique_ptr<Game::HeadlessGame> game_;
    std::unique_ptr<SceneRunner> runner_;

public:
    engine::Scene& scene;
};

}  // namespace testing_support
